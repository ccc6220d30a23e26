#pragma once
// Printing one page through the system's print service (CUPS, with its
// default printer chosen in the system print dialog), or straight into a PDF
// file. Kept apart from the window layer's library so that only programs that
// print link the print support.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// A rectangle on the page in millimetres from the printable area's top left.
struct RectMm {
  double left = 0, top = 0, width = 0, height = 0;
};

struct PageText {
  RectMm rect;
  std::string utf8;
  double points = 10;
  bool bold = false;
  bool centred = false;  // else left-aligned
  COLORREF colour = RGB(0, 0, 0);
  std::optional<COLORREF> shadow;  // drawn first, offset by 0.3 mm right and down
};

struct PageImage {
  RectMm rect;  // the picture is fitted inside, keeping its shape, and centred
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
};

struct PageContent {
  std::string documentName;
  std::vector<PageText> texts;
  std::optional<PageImage> image;
  std::vector<PageImage> images{};  // more pictures (a contact sheet, a plot)
};

// Lays the page out for a printable area of the given size in millimetres
// (known only once a printer and paper are chosen).
using PageLayout = std::function<PageContent(double widthMm, double heightMm)>;

enum class PrintDestination {
  SystemDialog,  // the print dialog, modal over owner; where no printer
                 // exists it offers printing to pdfPath
  PdfFile,       // no dialog: an A4 PDF at pdfPath
};

struct PrintTarget {
  PrintDestination destination = PrintDestination::SystemDialog;
  std::string pdfPath;
};

enum class PrintResult { Printed, Cancelled, Failed };

// Prints one page. Runs on the user-interface thread (a call from another
// thread is handed over and waited for); needs the Application.
PrintResult PrintPage(HWND owner, const PrintTarget& target, const PageLayout& layout);

// The pages of a document for a printable area of the given size in millimetres.
using DocumentLayout = std::function<std::vector<PageContent>(double widthMm, double heightMm)>;

// Several A4 pages straight into a PDF file at path (a path of /proc/self/fd
// writes into that descriptor's file). Same thread rules as PrintPage.
PrintResult WritePdfDocument(const std::string& path, const std::string& documentName, const DocumentLayout& layout);

}  // namespace varnel
