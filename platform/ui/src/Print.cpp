/*
 * Prints a single page or writes a multi-page PDF by painting on a QPrinter. The public functions
 * check their arguments and run a worker on the user-interface thread. The worker sets up the
 * printer first, then passes the paintable area in millimetres to the layout callback, and finally
 * draws what comes back. Content stays in millimetres until the drawing helpers scale it by one
 * dots-per-millimetre factor.
 */
#include "platform/ui/Print.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "src/OnUi.h"

namespace varnel {
namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Scales position and size alike: at 254 dpi, which is 10 dots per mm, a box 20 mm wide becomes
// 200 dots.
QRectF ToDevice(const RectMm& r, double dotsPerMm) {
  return QRectF(r.left * dotsPerMm, r.top * dotsPerMm, r.width * dotsPerMm, r.height * dotsPerMm);
}

void DrawImage(QPainter& painter, const PageImage& image, double dotsPerMm) {
  // QImage gets a bare pointer below and cannot check its length, so a buffer shorter than width
  // times height is skipped here. The product is formed in size_t because it could overflow an
  // int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return;
  // The QImage only wraps the pixels, so they must outlive it; each row is width * 4 bytes without
  // padding.
  const QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
                       QImage::Format_RGB32);
  const QRectF box = ToDevice(image.rect, dotsPerMm);
  // Fits the picture inside the box without distortion and centres it: 400 x 200 pixels in a box
  // of 100 x 100 dots become 100 x 50, starting 25 dots down.
  QSizeF fitted = QSizeF(image.width, image.height).scaled(box.size(), Qt::KeepAspectRatio);
  const QRectF target(box.left() + (box.width() - fitted.width()) / 2, box.top() + (box.height() - fitted.height()) / 2,
                      fitted.width(), fitted.height());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture);
}

void DrawText(QPainter& painter, const PageText& text, double dotsPerMm) {
  QFont font(QStringLiteral("Liberation Sans"));
  // Points are not multiplied by dotsPerMm, as QPainter resolves them against the printer's own
  // resolution.
  font.setPointSizeF(text.points);
  font.setBold(text.bold);
  painter.setFont(font);
  const QRectF box = ToDevice(text.rect, dotsPerMm);
  const int flags = (text.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
  const QString content = QString::fromUtf8(text.utf8.data(), static_cast<qsizetype>(text.utf8.size()));
  if (text.shadow) {
    // The shadow lies 0.3 mm to the right and below, and is drawn first so that the text covers
    // it.
    const double offset = 0.3 * dotsPerMm;
    painter.setPen(ToQColor(*text.shadow));
    painter.drawText(box.translated(offset, offset), flags, content);
  }
  painter.setPen(ToQColor(text.colour));
  painter.drawText(box, flags, content);
}

// Later items cover earlier ones: the single image, then the list of images, then the texts.
void DrawPage(QPainter& painter, const PageContent& content, double dotsPerMm) {
  if (content.image) DrawImage(painter, *content.image, dotsPerMm);
  for (const PageImage& image : content.images) DrawImage(painter, image, dotsPerMm);
  for (const PageText& text : content.texts) DrawText(painter, text, dotsPerMm);
}

PrintResult PrintOnUi(HWND owner, const PrintTarget& target, const PageLayout& layout) {
  QPrinter printer(QPrinter::HighResolution);
  if (target.destination == PrintDestination::PdfFile) {
    // An empty path is an error only for this destination; for a printer it just means that no
    // file name is preset.
    if (target.pdfPath.empty()) return PrintResult::Failed;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(target.pdfPath));
    printer.setPageSize(QPageSize(QPageSize::A4));
  } else {
    // QPrinter starts on the system's default printer; without any printer
    // the dialog's choice is a PDF file, named ahead so that a click prints.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && !target.pdfPath.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(target.pdfPath));
    }
    QWidget* parent = nullptr;
    if (auto record = ui::UiCore::Get().Find(owner)) parent = record->widget.data();
    QPrintDialog dialog(&printer, parent);
    // Just one page is laid out, so there is no selection or page range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
  }
  // Read after the dialog, where the user may have changed paper or orientation. The painter's
  // origin is the corner of this area, so the layout starts at 0, 0.
  const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  const PageContent content = layout(area.width(), area.height());
  printer.setDocName(QString::fromStdString(content.documentName));
  QPainter painter;
  if (!painter.begin(&printer)) return PrintResult::Failed;
  // An inch is 25.4 mm, so 600 dpi gives about 23.6 dots per mm.
  const double dotsPerMm = printer.resolution() / 25.4;
  DrawPage(painter, content, dotsPerMm);
  return painter.end() ? PrintResult::Printed : PrintResult::Failed;
}

PrintResult WriteDocumentOnUi(const std::string& path, const std::string& name, const DocumentLayout& layout) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(QString::fromStdString(name));
  const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  const std::vector<PageContent> pages = layout(area.width(), area.height());
  // Checked before the painter begins, so an empty document starts no output.
  if (pages.empty()) return PrintResult::Failed;
  QPainter painter;
  if (!painter.begin(&printer)) return PrintResult::Failed;
  const double dotsPerMm = printer.resolution() / 25.4;
  for (size_t i = 0; i < pages.size(); ++i) {
    // begin() already provides the first page, so three pages need two newPage() calls.
    if (i && !printer.newPage()) {
      painter.end();
      return PrintResult::Failed;
    }
    DrawPage(painter, pages[i], dotsPerMm);
  }
  return painter.end() ? PrintResult::Printed : PrintResult::Failed;
}

}  // namespace

PrintResult WritePdfDocument(const std::string& path, const std::string& documentName, const DocumentLayout& layout) {
  if (!layout || path.empty()) return PrintResult::Failed;
  // Stays empty when the lambda never runs, as without an Application, and then counts as Failed.
  // OnUi waits for the lambda, which is why it can capture by reference.
  std::optional<PrintResult> result;
  ui::OnUi([&] { result = WriteDocumentOnUi(path, documentName, layout); });
  return result.value_or(PrintResult::Failed);
}

PrintResult PrintPage(HWND owner, const PrintTarget& target, const PageLayout& layout) {
  if (!layout) return PrintResult::Failed;
  std::optional<PrintResult> result;
  ui::OnUi([&] { result = PrintOnUi(owner, target, layout); });
  return result.value_or(PrintResult::Failed);
}

}  // namespace varnel
