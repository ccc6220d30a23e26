#include "platform/ui/TextReportWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include "src/UiCore.h"

namespace varnel {

struct TextReportWindow::Parts {
  QPointer<QWidget> window;
  QPlainTextEdit* text = nullptr;
  QProgressBar* bar = nullptr;
  QLabel* label = nullptr;
};

TextReportWindow::TextReportWindow() : parts_(std::make_unique<Parts>()) {}

TextReportWindow::~TextReportWindow() { delete parts_->window.data(); }

bool TextReportWindow::Show(HWND owner, const std::string& title, const std::function<POINT(SIZE)>& place) {
  if (!qApp) return false;
  Parts& p = *parts_;
  if (!p.window) {
    auto record = ui::UiCore::Get().Find(owner);
    QWidget* ownerWidget = record && record->widget ? record->widget->window() : nullptr;
    // A window of its own that stays above its owner and goes with it.
    auto* window = new QWidget(ownerWidget, Qt::Window);
    auto* layout = new QVBoxLayout(window);
    p.text = new QPlainTextEdit(window);
    p.text->setReadOnly(true);
    p.text->setLineWrapMode(QPlainTextEdit::NoWrap);
    p.text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(p.text);
    auto* row = new QHBoxLayout;
    p.label = new QLabel(window);
    p.bar = new QProgressBar(window);
    p.bar->setRange(0, 100);
    auto* copy = new QPushButton(QStringLiteral("Copy"), window);
    QObject::connect(copy, &QPushButton::clicked, window, [this] { Copy(); });
    row->addWidget(p.label);
    row->addWidget(p.bar, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    QObject::connect(close, &QPushButton::clicked, window, [window] { window->hide(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, [window] { window->hide(); });
    row->addStretch();
    row->addWidget(copy);
    row->addWidget(close);
    layout->addLayout(row);
    window->resize(760, 300);
    p.window = window;
    p.label->hide();
    p.bar->hide();
  }
  p.window->setWindowTitle(QString::fromStdString(title));
  if (place) {
    // The frame the desktop adds is known only once the window manager has
    // framed the window, some time after it is shown (long after, on a loaded
    // machine), and in steps: a window shown again meanwhile, placed by the
    // frame known so far, ends up framed past the screen's edge. So at least
    // a title bar's and borders' allowance, whatever is known.
    const QSize framed = p.window->isVisible() ? p.window->frameGeometry().size() : p.window->size();
    const QSize frame = framed.expandedTo(p.window->size() + QSize(16, 48));
    const POINT at = place(SIZE{frame.width(), frame.height()});
    p.window->move(at.x, at.y);
  }
  p.window->show();
  p.window->raise();
  p.window->activateWindow();
  return true;
}

void TextReportWindow::Hide() {
  if (parts_->window) parts_->window->hide();
}

bool TextReportWindow::IsShown() const { return parts_->window && parts_->window->isVisible(); }

void TextReportWindow::SetText(const std::string& utf8) {
  if (!parts_->window) return;
  const QString text = QString::fromStdString(utf8);
  if (parts_->text->toPlainText() != text) parts_->text->setPlainText(text);
}

std::string TextReportWindow::Text() const {
  return parts_->window ? parts_->text->toPlainText().toStdString() : std::string();
}

void TextReportWindow::SetProgress(int percent, const std::string& label) {
  if (!parts_->window) return;
  const bool shown = percent >= 0 && percent <= 100;
  parts_->bar->setVisible(shown);
  parts_->label->setVisible(shown);
  if (!shown) return;
  parts_->bar->setValue(percent);
  parts_->label->setText(QString::fromStdString(label));
}

bool TextReportWindow::ProgressShown() const { return parts_->window && !parts_->bar->isHidden(); }

void TextReportWindow::Copy() {
  if (parts_->window) QGuiApplication::clipboard()->setText(parts_->text->toPlainText());
}

std::string TextReportWindow::ClipboardText() {
  return qApp ? QGuiApplication::clipboard()->text().toStdString() : std::string();
}

}  // namespace varnel
