#pragma once

// The faces a document is set in. Documents embed the application's own fonts, so a PDF looks
// the same on every machine:
//
//   - sansFonts(): Liberation Sans regular and bold, metric-compatible with Helvetica and Arial;
//     every document laid out for Helvetica or Arial takes them;
//   - assetFonts(): Liberation Mono regular and bold, metric-compatible with Courier New (the
//     cashbook).
//
// Loading registers a font with the font database; do it on the UI thread while preparing the
// document, then hand the FontSet to the writer as a value (a writer may run on any thread):
//
//   const pdf::FontSet fonts = pdf::sansFonts();                     // UI thread, once per export
//   auto rendering = pdf::renderAsync(statement_pdf::createPdf(content, fonts));

#include <QString>

namespace pdf {

// The two faces a document is set in, by family name. Empty names mean the kit's sans-serif
// face by name ("Liberation Sans"): the embedded one once sansFonts() has loaded it in this
// process, otherwise whatever face the system matches for that name.
struct FontSet {
    QString regular{};
    QString bold{};
};

// Liberation Sans, "assets/fonts/LiberationSans-Regular.ttf" and
// "assets/fonts/LiberationSans-Bold.ttf", for documents set in Helvetica or Arial. Loaded the
// first time it is asked for. Throws failures::StateError naming the file when one cannot be
// loaded.
FontSet sansFonts();

// Liberation Mono, "assets/fonts/cour.ttf" (regular) and "assets/fonts/courbd.ttf" (bold), for
// documents set in Courier. Loaded and failing as sansFonts().
FontSet assetFonts();

// Registers a TrueType font from a file or resource path and gives its family name. Throws
// failures::StateError when the file cannot be read or is not a font.
QString loadFont(const QString &path);

} // namespace pdf
