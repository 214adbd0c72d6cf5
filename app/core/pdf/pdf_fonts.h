#pragma once

#include <QString>

namespace pdf {

// The two faces a document is set in, by family name. Empty names mean the system's
// sans-serif face (Helvetica where it exists).
struct FontSet {
    QString regular{};
    QString bold{};
};

// The application's document fonts, "assets/fonts/cour.ttf" (regular) and
// "assets/fonts/courbd.ttf" (bold), registered with the font database the first time they
// are asked for. Throws failures::StateError naming the file when one cannot be loaded.
// Call it on the UI thread while building the document; the result may be used anywhere.
FontSet assetFonts();

// Registers a TrueType font from a file or resource path and gives its family name. Throws
// failures::StateError when the file cannot be read or is not a font.
QString loadFont(const QString &path);

} // namespace pdf
