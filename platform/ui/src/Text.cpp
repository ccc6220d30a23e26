/*
 * Lays out UTF-16 text and paints it into a device context's surface, or just measures it.
 * DrawText and TextOut both end in DrawTextEx, which has LayOut split the text into lines with
 * their widths and then either sizes the rectangle or draws. The context keeps its last layout, so
 * repeating the same text with the same font, width and layout flags skips that work.
 * GetTextExtentPoint32 measures on its own, without that cache.
 */
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStaticText>
#include <QStringList>

#include "platform/ui/Gdi.h"
#include "src/SurfaceAccess.h"

namespace varnel {

namespace raster {

// lines and widths run in parallel: widths[i] is the pixel width of lines[i] as it is drawn, after
// any shortening.
struct Layout {
  QStringList lines;
  QList<int> widths;
  int lineHeight = 0;
  int ascent = 0;
};

// A laid-out text with its lines prepared for drawing, and what it was laid
// out from.
struct TextLayout {
  // Compared by identity. Owning the font keeps its address from being reused by another font
  // while this layout is cached.
  std::shared_ptr<FontObject> font;
  QString text;
  uint32_t format = 0;
  int available = 0;
  int tabPixels = 0;
  Layout layout;
  // Empty until the layout is first drawn, so measuring alone does not prepare anything.
  std::vector<QStaticText> lines;
};

}  // namespace raster

using namespace raster;

namespace {

QString ExpandTabs(const QString& line, const QFontMetrics& metrics, int tabPixels) {
  if (!line.contains(u'\t') || tabPixels <= 0) return line;
  QString out;
  for (QChar c : line) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    // Pad with spaces up to the next stop; close enough for the labels.
    int width = metrics.horizontalAdvance(out);
    // A tab standing exactly on a stop goes to the next one. With stops every 40 pixels and spaces
    // of 5, text 25 wide gets three spaces to reach 40.
    int stop = (width / tabPixels + 1) * tabPixels;
    int space = std::max(1, metrics.horizontalAdvance(u' '));
    while (metrics.horizontalAdvance(out) + space <= stop) out += u' ';
  }
  return out;
}

// Fills each line greedily and drops the space at a break. With a width of 50 and spaces of 5,
// words of 30 and 15 pixels share a line, as exactly 50 still fits. A word wider than the limit
// stays whole on a line of its own.
QStringList WrapWords(const QString& line, const QFontMetrics& metrics, int width) {
  QStringList out;
  QString current;
  for (const QString& word : line.split(u' ')) {
    QString candidate = current.isEmpty() ? word : current + u' ' + word;
    if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
      out << current;
      current = word;
    } else {
      current = candidate;
    }
  }
  // Added even when empty, so a blank line keeps its height.
  out << current;
  return out;
}

Layout LayOut(const QString& text, const QFontMetrics& metrics, uint32_t format, int available, int tabPixels) {
  Layout layout;
  layout.lineHeight = metrics.height();
  layout.ascent = metrics.ascent();
  QStringList raw;
  // Line breaks are removed without a space in their place: "a\r\nb" becomes "ab".
  if (format & DT_SINGLELINE) {
    QString flat = text;
    flat.remove(u'\r');
    flat.remove(u'\n');
    raw << flat;
  } else {
    QString normal = text;
    // The pair is replaced first; otherwise "\r\n" would count as two breaks.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    raw = normal.split(u'\n');
  }
  for (QString line : raw) {
    line = (format & DT_EXPANDTABS) ? ExpandTabs(line, metrics, tabPixels) : line.remove(u'\t');
    QStringList pieces =
        (format & DT_WORDBREAK) && !(format & DT_SINGLELINE) ? WrapWords(line, metrics, available) : QStringList{line};
    for (QString piece : pieces) {
      // Works on each piece after wrapping. The middle ellipsis wins over the one at the end, and
      // with neither flag the piece keeps its full width. Margins can make the available width
      // negative, hence the lower bound of 0.
      if (metrics.horizontalAdvance(piece) > available) {
        if (format & DT_PATH_ELLIPSIS) piece = metrics.elidedText(piece, Qt::ElideMiddle, std::max(available, 0));
        else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
          piece = metrics.elidedText(piece, Qt::ElideRight, std::max(available, 0));
      }
      layout.lines << piece;
      layout.widths << metrics.horizontalAdvance(piece);
    }
  }
  return layout;
}

const QFont* DcFont(DcObject& dc) { return dc.fontObject ? dc.fontObject->Get() : nullptr; }

}  // namespace

int32_t DrawText(HDC hdc, std::u16string_view text, RECT* rect, uint32_t format) {
  return DrawTextEx(hdc, text, rect, format, nullptr);
}

int32_t DrawTextEx(HDC hdc, std::u16string_view text, RECT* rect, uint32_t format, DRAWTEXTPARAMS* params) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return 0;
  const QFont* font = DcFont(*dc);
  if (!font) return 0;
  int tabLength = 8;
  if (params && params->iTabLength > 0) {
    tabLength = params->iTabLength;
  } else if (format & DT_TABSTOP) {
    // Without parameters the tab length travels in the format's second byte,
    // which then holds no flags; with them that byte keeps its flags.
    tabLength = static_cast<int>((format >> 8) & 0xFF);
    // The byte is cleared because later tests would take its bits for flags: 0x04 there means a
    // tab length of 4 and nothing else.
    format &= ~0xFF00u;
  }
  int leftMargin = params ? params->iLeftMargin : 0;
  int rightMargin = params ? params->iRightMargin : 0;
  if (params) params->uiLengthDrawn = static_cast<uint32_t>(text.size());

  QString string = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  int available = rect->right - rect->left - leftMargin - rightMargin;
  // Measuring uses a practically unlimited width, so the incoming rectangle's width does not
  // affect the result.
  const int layoutWidth = (format & DT_CALCRECT) ? INT32_MAX / 2 : available;
  // Just the flags that LayOut reads, so calls differing only in alignment or clipping share a
  // cached layout.
  const uint32_t layoutFormat =
      format & (DT_SINGLELINE | DT_EXPANDTABS | DT_WORDBREAK | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  const QFontMetrics metrics(*font);
  const int tabPixels = tabLength * metrics.averageCharWidth();
  // A reference to the context's own slot, so assigning to it below replaces the cached layout.
  // All inputs of LayOut must take part in the comparison, or a stale layout would be drawn.
  std::shared_ptr<TextLayout>& cached = dc->lastText;
  if (!cached || cached->font != dc->fontObject || cached->text != string || cached->format != layoutFormat ||
      cached->available != layoutWidth || cached->tabPixels != tabPixels) {
    auto fresh = std::make_shared<TextLayout>();
    fresh->font = dc->fontObject;
    fresh->text = string;
    fresh->format = layoutFormat;
    fresh->available = layoutWidth;
    fresh->tabPixels = tabPixels;
    fresh->layout = LayOut(string, metrics, format, layoutWidth, tabPixels);
    cached = std::move(fresh);
  }
  const Layout& layout = cached->layout;
  int total = layout.lineHeight * static_cast<int>(layout.lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (int w : layout.widths) widest = std::max(widest, w);
    // Left and top stay put and the margins count: left 10, margins of 2 each and a widest line of
    // 100 give right 114.
    rect->right = rect->left + leftMargin + widest + rightMargin;
    rect->bottom = rect->top + total;
    return total;
  }

  if (cached->lines.empty()) {
    for (const QString& line : layout.lines) {
      QStaticText prepared(line);
      // Without this QStaticText could take text that looks like markup for rich text.
      prepared.setTextFormat(Qt::PlainText);
      prepared.prepare(QTransform(), *font);
      cached->lines.push_back(std::move(prepared));
    }
  }

  int top = rect->top;
  // Vertical alignment applies to single lines only. In a rectangle from 0 to 30 with a line
  // height of 16, DT_BOTTOM gives top 14 and DT_VCENTER gives 7.
  if (format & DT_SINGLELINE) {
    if (format & DT_BOTTOM) top = rect->bottom - layout.lineHeight;
    else if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - layout.lineHeight) / 2;
  }
  const RECT box = *rect;
  const TextLayout& prepared = *cached;
  DrawOn(*dc, [&](QImage& image) {
    QPainter painter(&image);
    painter.setFont(*font);
    painter.setPen(QColor::fromRgb(ToQRgb(dc->textColour)));
    if (!(format & DT_NOCLIP))
      painter.setClipRect(QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1)));
    int y = top;
    for (qsizetype i = 0; i < layout.lines.size(); ++i, y += layout.lineHeight) {
      int w = layout.widths[i];
      int x = box.left + leftMargin;
      // A line wider than the available space overhangs equally on both sides: 120 in 100 starts
      // 10 pixels further left.
      if (format & DT_CENTER) x = box.left + leftMargin + (available - w) / 2;
      else if (format & DT_RIGHT) x = box.right - rightMargin - w;
      if (dc->bkMode == OPAQUE)
        painter.fillRect(QRect(x, y, w, layout.lineHeight), QColor::fromRgb(ToQRgb(dc->bkColour)));
      // Static text is placed by its top left corner, not its baseline, so y is the top of the
      // line.
      painter.drawStaticText(QPoint(x, y), prepared.lines[static_cast<size_t>(i)]);
    }
    return true;
  });
  return total;
}

bool TextOut(HDC hdc, int32_t x, int32_t y, std::u16string_view text) {
  // The rectangle is merely an anchor: with DT_NOCLIP and top left alignment its size has no
  // effect.
  RECT rect{x, y, x + 1, y + 1};
  auto dc = FindDc(hdc);
  if (!dc) return false;
  return DrawText(hdc, text, &rect, DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP) > 0;
}

bool GetTextExtentPoint32(HDC hdc, std::u16string_view text, SIZE* size) {
  auto dc = FindDc(hdc);
  if (!dc || !size) return false;
  const QFont* font = DcFont(*dc);
  if (!font) return false;
  QFontMetrics metrics(*font);
  QString string = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  *size = {metrics.horizontalAdvance(string), metrics.height()};
  return true;
}

}  // namespace varnel
