#pragma once

// The PDF engine: reads PDF documents that come from outside (bank statements, files to print or
// show) — their pages, sizes, text with the boxes of its characters, and pages rendered as images.
// It is the module kestova_pdf_engine (modules/pdf_engine), loaded on first use so that the
// program does not load the PDF libraries at start-up; the application reaches it through
// pdf_engine_loader.h, the host through its own services (both with pdf::PdfEngineModule).
//
//   const pdf::PdfEngine &engine = pdf_engine::engine(); // throws failures::StateError
//   pdf::PdfOpened opened = engine.open(bytes, password.toUtf8());
//   if (opened.state == pdf::PdfOpenState::opened)
//       QImage page = opened.document->renderPage(0, 150);
//
// Header only and free of the application's symbols: the module includes it without linking the
// application library. A document is used by one thread at a time (any thread); the engine
// itself is safe from any thread.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace pdf {

// A change of anything below (a member, an order, a meaning) changes this number.
inline constexpr int kPdfEngineVersion = 1;
// The module's one exported function: `const PdfEngine *kestova_pdf_engine(int version)`, the
// engine, or null when the module speaks another version.
inline constexpr char kPdfEngineEntry[] = "kestova_pdf_engine";
inline constexpr char kPdfEngineModule[] = "kestova_pdf_engine";

// One run of text of a page as the engine groups it (about a word), with the box of each of
// its characters.
struct PdfTextBox {
    QString text;
    // One box per character of `text`, in points from the page's top left corner.
    QList<QRectF> characterBoxes;
};

// An open document.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;

    virtual int pageCount() const = 0;
    // The page's size in points; empty when there is no such page.
    virtual QSizeF pageSize(int index) const = 0;
    // The page's text in reading order; false when the page cannot be read.
    virtual bool textBoxes(int index, std::vector<PdfTextBox> *boxes) const = 0;
    // The page rendered at `dpi` pixels an inch across and down, antialiased (shapes and text);
    // null when there is no such page or it cannot be rendered.
    virtual QImage renderPage(int index, double dpi) const = 0;
};

enum class PdfOpenState {
    opened,
    // Protected, and the password given (none, or a wrong one) does not open it.
    needsPassword,
    // Not a PDF the engine can read, or a file that cannot be read at all.
    damaged,
};

struct PdfOpened {
    PdfOpenState state = PdfOpenState::damaged;
    // Set only when opened.
    std::unique_ptr<PdfDocument> document;
};

class PdfEngine {
public:
    virtual ~PdfEngine() = default;

    // A document from its bytes; `password` opens a protected one (as owner or as user).
    virtual PdfOpened open(const QByteArray &bytes, const QByteArray &password) const = 0;
    // A document from a file.
    virtual PdfOpened openFile(const QString &path, const QByteArray &password) const = 0;
};

using PdfEngineEntry = const PdfEngine *(int version);

} // namespace pdf
