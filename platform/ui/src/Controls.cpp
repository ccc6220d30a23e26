/*
 * Implements the standard control classes: statics paint themselves, while buttons, combo boxes,
 * edits and trackbars wrap toolkit widgets. For the wrapped ones a Make function builds the widget
 * and connects its signals, and a window procedure translates messages into widget calls. User
 * actions travel back to the parent as WM_COMMAND or WM_HSCROLL. Changes made by message mostly
 * block the widget's signals, so that the program is not notified of its own change.
 * RegisterControlClasses has to run before a control of these classes is created.
 */
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>

#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "src/ObjectTable.h"
#include "src/UiCore.h"

namespace varnel {

using ui::UiCore;
using ui::WindowRecord;

namespace {

// What a control draws with until its parent answers WM_CTLCOLORSTATIC: the
// player's look, light text on black.
constexpr COLORREF kDefaultText = RGB(211, 211, 211);
constexpr COLORREF kDefaultBackground = RGB(0, 0, 0);

// The parent's answer in comparable form; the equality test lets Coloured rebuild its palette just
// when something has changed.
struct ControlColours {
  COLORREF text = kDefaultText;
  COLORREF background = kDefaultBackground;
  bool transparent = false;
  friend bool operator==(const ControlColours&, const ControlColours&) = default;
};

// Asks the parent for the colours of the control, with dc prepared in the
// defaults; the brush returned (if any) fills the background.
HBRUSH AskColours(HWND control, HDC dc, ControlColours& colours) {
  SetTextColor(dc, kDefaultText);
  SetBkColor(dc, kDefaultBackground);
  SetBkMode(dc, OPAQUE);
  HWND parent = GetParent(control);
  // The parent answers by changing the dc and returning a brush, so the colours are read back from
  // the dc after this call.
  const HBRUSH brush = HBRUSH::FromRaw(static_cast<uintptr_t>(
      parent ? UiCore::Get().Dispatch(parent, WM_CTLCOLORSTATIC, dc.Raw(), static_cast<LPARAM>(control.Raw())) : 0));
  colours.text = GetTextColor(dc);
  colours.transparent = GetBkMode(dc) == TRANSPARENT;
  COLORREF fill = kDefaultBackground;
  // The brush's own colour wins when it can be read; otherwise the dc's background colour stands
  // in.
  colours.background = GetBrushColour(brush, &fill) ? fill : GetBkColor(dc);
  return brush;
}

// Tells the parent what happened, with the control's id and the code packed in wParam and its
// handle in lParam. A control without a parent tells nobody.
void SendCommand(HWND control, uint16_t code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  UiCore::Get().Dispatch(parent, WM_COMMAND, MakeWParam(GetDlgCtrlID(control), code),
                         static_cast<LPARAM>(control.Raw()));
}

const QFont* FontOf(HFONT font) {
  auto found = raster::ObjectTable::Instance().Find<raster::FontObject>(font.value);
  return found ? found->Get() : nullptr;
}

// ---- STATIC ---------------------------------------------------------------

uint32_t StaticFormat(uint32_t style) {
  uint32_t format = DT_NOPREFIX | DT_WORDBREAK;
  switch (style & 0x3) {
    case SS_CENTER: format |= DT_CENTER; break;
    case SS_RIGHT: format |= DT_RIGHT; break;
    default: break;
  }
  // Vertical centring works on a single line, so word breaking has to give way to it.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  return format;
}

void PaintStatic(HWND hwnd) {
  PaintScope paint(hwnd);
  if (IsRectEmpty(paint.Paint().rcPaint) || !paint.Dc()) return;
  HDC dc = paint.Dc();
  ControlColours colours;
  const HBRUSH brush = AskColours(hwnd, dc, colours);
  RECT client;
  GetClientRect(hwnd, &client);
  if (brush) {
    FillRect(dc, client, brush);
  } else {
    // A brush returned by the parent is used but not owned here. This one is made for a single
    // paint, so it goes into an owner that releases it.
    OwnedBrush fill(CreateSolidBrush(colours.background));
    FillRect(dc, client, fill.Get());
  }
  const HFONT font = HFONT::FromRaw(static_cast<uintptr_t>(SendMessage(hwnd, WM_GETFONT, 0, 0)));
  HFONT previous = font ? SelectObject(dc, font) : HFONT{};
  // Must follow AskColours, which resets the text colour and lets the parent change it; set
  // earlier, the grey would be lost.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, RGB(128, 128, 128));
  const uint32_t style = static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE));
  DrawText(dc, GetWindowText(hwnd), &client, StaticFormat(style));
  if (previous) SelectObject(dc, previous);
}

LRESULT StaticProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintStatic(hwnd); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the whole control
    case WM_SETTEXT: {
      // The default procedure stores the text first, because the repaint reads it back through
      // GetWindowText.
      const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, true);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, true); return 0;
    case WM_SETFONT:
      DefWindowProc(hwnd, message, wParam, lParam);
      // lParam is the sender's redraw flag; without it the new font shows at the next paint.
      if (lParam) InvalidateRect(hwnd, nullptr, true);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// ---- Toolkit controls -----------------------------------------------------

// A toolkit control that takes its colours from the parent's
// WM_CTLCOLORSTATIC answer before each paint.
template <typename Base>
class Coloured : public Base {
 public:
  Coloured(HWND hwnd, QWidget* parent) : Base(parent), hwnd_(hwnd) {
    this->setAutoFillBackground(true);
    this->setFocusPolicy(Qt::StrongFocus);
  }
  HWND Window() const { return hwnd_; }

 protected:
  // The parent is asked at each paint because its answer may change with its own state. The dc
  // lives in an inner block, so it is gone before the base class starts painting.
  void paintEvent(QPaintEvent* event) override {
    ControlColours colours;
    {
      WindowDc dc(hwnd_);
      AskColours(hwnd_, dc, colours);
    }
    // Setting a palette requests another repaint, so doing it unconditionally could keep the
    // control repainting itself.
    if (!(colours == applied_)) {
      applied_ = colours;
      QPalette p = this->palette();
      const QColor text(GetRValue(colours.text), GetGValue(colours.text), GetBValue(colours.text));
      const QColor back(GetRValue(colours.background), GetGValue(colours.background), GetBValue(colours.background));
      // Halfway between text and background: 211 on 0 gives 105, which stays readable on a dark or
      // a light parent.
      const QColor dimmed = QColor::fromRgb((text.red() + back.red()) / 2, (text.green() + back.green()) / 2,
                                            (text.blue() + back.blue()) / 2);
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor& t = group == QPalette::Disabled ? dimmed : text;
        p.setColor(group, QPalette::WindowText, t);
        p.setColor(group, QPalette::ButtonText, t);
        p.setColor(group, QPalette::Text, t);
        p.setColor(group, QPalette::Window, back);
        p.setColor(group, QPalette::Button, back);
        // The box of a check box or radio button, a shade off the background so that it shows.
        p.setColor(group, QPalette::Base, back.lightness() < 128 ? back.lighter(100 + 40) : back.darker(120));
        // lighter() multiplies the brightness, which leaves black black, so very dark backgrounds
        // get a fixed grey.
        if (back.lightness() < 32) p.setColor(group, QPalette::Base, QColor(48, 48, 48));
      }
      this->setPalette(p);
    }
    Base::paintEvent(event);
  }

 private:
  HWND hwnd_;
  // Starts with values that RGB does not produce, so the first paint sets the palette even if the
  // parent keeps the defaults.
  ControlColours applied_{0xFFFFFFFFu, 0xFFFFFFFFu, false};
};

// A check box or radio button takes a click anywhere in its window, as the
// original controls do, not only on its box and text.
template <typename Base>
class ColouredButton : public Coloured<Base> {
 public:
  using Coloured<Base>::Coloured;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// Gives null for an unknown handle, a widget already destroyed or a widget of another type, so
// callers must test the result.
template <typename T>
T* WidgetOf(HWND hwnd) {
  auto record = UiCore::Get().Find(hwnd);
  return record ? qobject_cast<T*>(record->widget.data()) : nullptr;
}

// The messages every toolkit control keeps: its text and font.
bool CommonControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto record = UiCore::Get().Find(hwnd);
  QWidget* widget = record ? record->widget.data() : nullptr;
  // True means the message is finished and *result holds the answer; false sends the caller on to
  // its own switch.
  switch (message) {
    case WM_SETFONT:
      DefWindowProc(hwnd, message, wParam, lParam);
      if (const QFont* font = FontOf(HFONT::FromRaw(wParam)); font && widget) widget->setFont(*font);
      *result = 0;
      return true;
    case WM_ENABLE:
      if (widget) widget->update();
      *result = 0;
      return true;
    default: return false;
  }
}

LRESULT ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* button = WidgetOf<QAbstractButton>(hwnd);
  switch (message) {
    // A missing widget reads as unchecked.
    case BM_GETCHECK: return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      if (button) {
        // The program's own change: no notification, and a radio button does
        // not clear the others of its group (as with the original controls).
        const bool exclusive = button->autoExclusive();
        const bool blocked = button->blockSignals(true);
        // Exclusivity has to be off before setChecked: while it is on, the toolkit also refuses to
        // uncheck the group's checked button. The old setting is restored afterwards, so that user
        // clicks still clear the others.
        button->setAutoExclusive(false);
        button->setChecked(wParam == BST_CHECKED);
        button->setAutoExclusive(exclusive);
        button->blockSignals(blocked);
      }
      return 0;
    case BM_CLICK:
      // Unlike BM_SETCHECK, this acts as the user would: click() emits clicked, and the parent
      // receives BN_CLICKED.
      if (button && button->isEnabled()) button->click();
      return 0;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      if (button) button->setText(QString::fromStdU16String(GetWindowText(hwnd)));
      return r;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* combo = WidgetOf<QComboBox>(hwnd);
  // Without a widget there is no list to work on, so the default procedure answers.
  if (!combo) return DefWindowProc(hwnd, message, wParam, lParam);
  const uint32_t style = static_cast<uint32_t>(GetWindowLongPtr(hwnd, GWL_STYLE));
  switch (message) {
    case CB_ADDSTRING: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      const QString item = QString::fromStdU16String(text ? std::u16string(text) : std::u16string());
      int index = combo->count();
      // Looks for the first item that sorts after the new one, so equal texts keep their order of
      // arrival. Adding "beta" to "Alpha", "Gamma" gives index 1.
      if (style & CBS_SORT) {
        // Case-insensitive order, as the original list sorts.
        for (int i = 0; i < combo->count(); ++i)
          if (QString::compare(item, combo->itemText(i), Qt::CaseInsensitive) < 0) {
            index = i;
            break;
          }
      }
      const bool blocked = combo->blockSignals(true);
      // The selection must stay with its item, not its number. With item 2 selected, an insertion
      // at 1 moves the selection to 3, while one at 5 leaves it at 2.
      const int selected = combo->currentIndex();
      combo->insertItem(index, item);
      // An insertion does not choose an item of a list that had none.
      combo->setCurrentIndex(selected < 0 ? -1 : (index <= selected ? selected + 1 : selected));
      combo->blockSignals(blocked);
      return index;
    }
    case CB_GETCOUNT: return combo->count();
    case CB_GETCURSEL: return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
    case CB_SETCURSEL: {
      const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
      const bool blocked = combo->blockSignals(true);
      // An index outside the list, such as -1, clears the selection, and the message then returns
      // CB_ERR.
      combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
      combo->blockSignals(blocked);
      return index >= 0 && index < combo->count() ? index : CB_ERR;
    }
    case CB_GETLBTEXTLEN:
    case CB_GETLBTEXT: {
      const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
      if (index < 0 || index >= combo->count()) return CB_ERR;
      const std::u16string text = combo->itemText(index).toStdU16String();
      // The message carries no buffer size, so the caller must provide room for the length plus a
      // terminator: "Wide" returns 4 and needs 5 units. CB_GETLBTEXTLEN returns the same length
      // without writing.
      if (message == CB_GETLBTEXT && lParam) {
        auto* out = reinterpret_cast<char16_t*>(lParam);
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
      }
      return static_cast<LRESULT>(text.size());
    }
    case CB_RESETCONTENT: {
      const bool blocked = combo->blockSignals(true);
      combo->clear();
      combo->blockSignals(blocked);
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

QWidget* MakeButton(WindowRecord& record, QWidget* parent) {
  const HWND hwnd = record.hwnd;
  // The low four bits name the kind of button; whatever is neither a radio button nor a push
  // button becomes a check box.
  const uint32_t kind = record.style & 0xF;
  QAbstractButton* button = nullptr;
  if (kind == BS_AUTORADIOBUTTON) {
    button = new ColouredButton<QRadioButton>(hwnd, parent);
  } else if (kind == BS_PUSHBUTTON) {
    // Not wrapped in Coloured, so a push button keeps the toolkit's look and does not ask the
    // parent for colours.
    button = new QPushButton(parent);
    button->setFocusPolicy(Qt::StrongFocus);
  } else {
    button = new ColouredButton<QCheckBox>(hwnd, parent);
  }
  button->setText(QString::fromStdU16String(record.text));
  // clicked comes from the user or from click(), not from setChecked. The handler captures the
  // handle by value, not the record, and the connection ends with the button.
  QObject::connect(button, &QAbstractButton::clicked, button, [hwnd] { SendCommand(hwnd, BN_CLICKED); });
  return button;
}

QWidget* MakeComboBox(WindowRecord& record, QWidget* parent) {
  const HWND hwnd = record.hwnd;
  auto* combo = new Coloured<QComboBox>(hwnd, parent);
  combo->setEditable(false);
  combo->setCurrentIndex(-1);
  // The list scrolls vertically when it holds more than fit.
  combo->setMaxVisibleItems(8);
  if (auto* view = qobject_cast<QListView*>(combo->view()))
    view->setVerticalScrollBarPolicy((record.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // activated reports a choice by the user, not a setCurrentIndex by the program. It also fires
  // when the same item is chosen again.
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo,
                   [hwnd](int) { SendCommand(hwnd, CBN_SELCHANGE); });
  return combo;
}

LRESULT EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* edit = WidgetOf<QLineEdit>(hwnd);
  switch (message) {
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      if (edit) {
        // Keeps textChanged quiet, since the window text has just been stored and need not be
        // written back.
        const bool blocked = edit->blockSignals(true);
        edit->setText(QString::fromStdU16String(GetWindowText(hwnd)));
        edit->blockSignals(blocked);
      }
      return r;
    }
    case EM_SETSEL:
      if (edit) {
        const int from = static_cast<int>(static_cast<intptr_t>(wParam));
        // A negative end means the end of the text, so 0 and -1 select everything. The toolkit
        // wants a length: from 2 to 5 selects 3 characters.
        const int to = lParam < 0 ? edit->text().size() : static_cast<int>(lParam);
        edit->setSelection(from, to - from);
      }
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

QWidget* MakeEdit(WindowRecord& record, QWidget* parent) {
  const HWND hwnd = record.hwnd;
  auto* edit = new Coloured<QLineEdit>(hwnd, parent);
  // Set before the signal is connected, so the initial text does not trigger the handler below.
  edit->setText(QString::fromStdU16String(record.text));
  // The window text follows what the user types (GetWindowText reads it).
  QObject::connect(edit, &QLineEdit::textChanged, edit, [hwnd](const QString& text) {
    UiCore& core = UiCore::Get();
    auto found = core.Find(hwnd);
    if (!found) return;
    // The record is shared, so its text is replaced under the core's mutex.
    std::lock_guard lock(core.mutex);
    found->text = text.toStdU16String();
  });
  return edit;
}

LRESULT TrackbarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* slider = WidgetOf<QSlider>(hwnd);
  if (!slider) return DefWindowProc(hwnd, message, wParam, lParam);
  const int value = static_cast<int>(static_cast<intptr_t>(lParam));
  switch (message) {
    case TBM_GETPOS: return slider->value();
    case TBM_SETPOS:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX: {
      // Moving a limit past the current position moves the position too; with signals blocked,
      // that does not reach the parent as WM_HSCROLL.
      const bool blocked = slider->blockSignals(true);
      if (message == TBM_SETPOS) slider->setValue(value);
      else if (message == TBM_SETRANGEMIN) slider->setMinimum(value);
      else slider->setMaximum(value);
      slider->blockSignals(blocked);
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

QWidget* MakeTrackbar(WindowRecord& record, QWidget* parent) {
  const HWND hwnd = record.hwnd;
  auto* slider = new Coloured<QSlider>(hwnd, parent);
  slider->setOrientation(Qt::Horizontal);
  // The range in force until the program sends TBM_SETRANGEMIN or TBM_SETRANGEMAX.
  slider->setRange(0, 100);
  QObject::connect(slider, &QSlider::valueChanged, slider, [hwnd, slider](int position) {
    HWND parentWindow = GetParent(hwnd);
    if (!parentWindow) return;
    // A change while the handle is held counts as tracking; one from the keyboard or a click on
    // the groove counts as a final position. Letting go without a further change sends nothing.
    const uint16_t code = slider->isSliderDown() ? TB_THUMBTRACK : TB_THUMBPOSITION;
    UiCore::Get().Dispatch(parentWindow, WM_HSCROLL, MakeWParam(code, static_cast<uint32_t>(position)),
                           static_cast<LPARAM>(hwnd.Raw()));
  });
  return slider;
}

void RegisterNative(std::u16string_view name, WNDPROC procedure, ui::WidgetFactory factory) {
  WNDCLASS c;
  c.lpfnWndProc = procedure;
  c.lpszClassName = name;
  // Has to come first: the loop below can attach the factory just to a class that is already in
  // core.classes.
  RegisterClass(c);
  UiCore& core = UiCore::Get();
  std::lock_guard lock(core.mutex);
  for (auto& [key, record] : core.classes)
    if (record->name == name) record->makeWidget = factory;
}

}  // namespace

void RegisterControlClasses() {
  // Registered without a widget factory, because a static control draws itself in PaintStatic.
  WNDCLASS staticClass;
  staticClass.lpfnWndProc = StaticProcedure;
  staticClass.lpszClassName = kStaticClass;
  RegisterClass(staticClass);
  RegisterNative(kButtonClass, ButtonProcedure, MakeButton);
  RegisterNative(kComboBoxClass, ComboBoxProcedure, MakeComboBox);
  RegisterNative(kEditClass, EditProcedure, MakeEdit);
  RegisterNative(kTrackbarClass, TrackbarProcedure, MakeTrackbar);
}

}  // namespace varnel
