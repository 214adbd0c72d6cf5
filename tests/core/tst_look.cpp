// The one look: colours only in the palette, looks only in the application style sheet, icons
// drawn from SVG, sharp at any scale and in the palette's colours.

#include "test_env.h"

#include "core/ui/icons.h"
#include "core/ui/message_bar.h"
#include "core/ui/option_card.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Registers ui::MessageTone with Qt's meta-type system, so QTest::addColumn and QFETCH in the
// message bar test can carry it as a data column.
Q_DECLARE_METATYPE(ui::MessageTone)

namespace {

// Resolves the compiled-in relative path against the directory of the running test program, so the
// source checks find the tree wherever the build folder sits; cleanPath folds the ".." steps.
QString sourceRoot()
{
    // KESTOVA_SOURCE_ROOT is relative to the folder of the test programs.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KESTOVA_SOURCE_ROOT)));
}

QString readText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty: sheetNamesOnlyPaletteColours treats that as
    // failure, while appSources would just scan an empty text and find nothing in it.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The colours a piece of code writes down itself: hex colours, rgb()/rgba(), QColor built from
// numbers, names or text, the named Qt::GlobalColor values and named colours in style text.
QStringList colourLiterals(const QString &code)
{
    // Built once, on first call. The hex pattern skips a '#' that follows a word character or '&'
    // and needs 8, 6 or 3 hex digits ending at a non-word character, so "#appBar" and "#include"
    // stay clean. The QColor pattern fires only when the argument starts with a digit, Qt::, a
    // quote or a string macro, so "QColor()" passes. The last pattern wants a named colour after a
    // color, background or border property within one declaration, with no ';', quote or brace in
    // between.
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral("(?<![\\w&])#(?:[0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})(?![\\w])")),
        QRegularExpression(QStringLiteral("\\brgba?\\s*\\(")),
        QRegularExpression(QStringLiteral("\\bQColor\\s*\\(\\s*(?:\\d|Qt::|\"|QStringLiteral|QLatin1String|u\")")),
        QRegularExpression(
            QStringLiteral("\\bQColor::from(?:Rgb|Rgba|RgbF|Rgba64|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF|String)\\b")),
        QRegularExpression(QStringLiteral("\\b(?:setNamedColor|qRgba?)\\s*\\(")),
        QRegularExpression(
            QStringLiteral("\\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|"
                           "magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray|color0|"
                           "color1)\\b")),
        QRegularExpression(QStringLiteral("(?:color|background|border)[\\w-]*\\s*:\\s*[^;\"{}]*\\b(?:white|black|red|"
                                          "green|blue|grey|gray|orange|yellow|navy|silver)\\b")),
    };
    // Every match is listed, so a file with two literals yields two entries, grouped by pattern
    // rather than by position in the text.
    QStringList found;
    for (const QRegularExpression &pattern : patterns) {
        for (auto it = pattern.globalMatch(code); it.hasNext();)
            found << it.next().captured();
    }
    return found;
}

// The app/ sources (path relative to the root, text).
QList<QPair<QString, QString>> appSources()
{
    // Walks app/ recursively for .cpp and .h files; mid(root.size() + 1) drops the root and its
    // slash, so "<root>/app/core/ui/theme.h" becomes "app/core/ui/theme.h", the form the
    // exemptions below compare against.
    QList<QPair<QString, QString>> files;
    const QString root = sourceRoot();
    QDirIterator it(root + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.append({path.mid(root.size() + 1), readText(path)});
    }
    return files;
}

// How many distinct opaque colours the image holds, and whether every opaque pixel is the colour.
QSet<QRgb> opaqueColours(const QImage &image)
{
    QSet<QRgb> colours;
    // Converting first gives pixel() one layout whatever format the pixmap had. Only fully opaque
    // pixels count, so partly transparent edge pixels add no shades, and each value is stored with
    // full alpha so it compares equal to QColor::rgb().
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 255)
                colours.insert(argb.pixel(x, y) | 0xFF000000u);
    return colours;
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT
private slots:
    void detectorFindsColourLiterals_data();
    void detectorFindsColourLiterals();
    void noColourLiteralOutsideThePalette();
    void noStyleSheetOutsideTheApplicationSheet();
    void sheetNamesOnlyPaletteColours();
    void sheetIsTheApplications();
    void rolesSelectLooks();
    void rolesUsedInTheCodeAreInTheSheet();
    void messageBarTones_data();
    void messageBarTones();
    void iconsUsedInTheCodeExist();
    void iconsAreSharpAtEveryScale();
    void symbolsTakeThePaletteColour();
    void picturesKeepTheirColours();
};

// Each row pairs a snippet with whether the detector must flag it. The false rows guard against
// overreach: a palette call, a "#" selector next to #include, Qt::transparent (not in the named
// list) and a default QColor.
void LookTest::detectorFindsColourLiterals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("colour");
    QTest::newRow("hex in style text") << QStringLiteral("\"color: #E0E0E0;\"") << true;
    QTest::newRow("short hex") << QStringLiteral("\"background: #fff\"") << true;
    QTest::newRow("QColor from numbers") << QStringLiteral("QColor(0x1F, 0x29, 0x37)") << true;
    QTest::newRow("QColor from a name") << QStringLiteral("QColor(Qt::black)") << true;
    QTest::newRow("global colour") << QStringLiteral("p.setBrush(Qt::white);") << true;
    QTest::newRow("rgba") << QStringLiteral("\"background: rgba(40,40,40,230)\"") << true;
    QTest::newRow("named colour in style text") << QStringLiteral("\"QLabel { color: white; }\"") << true;
    QTest::newRow("fromRgb") << QStringLiteral("QColor::fromRgb(1, 2, 3)") << true;
    QTest::newRow("palette colour") << QStringLiteral("p.setPen(theme::mutedText());") << false;
    QTest::newRow("object name selector") << QStringLiteral("\"#appBar { }\" #include <QColor>") << false;
    QTest::newRow("transparent fill") << QStringLiteral("pixmap.fill(Qt::transparent);") << false;
    QTest::newRow("an empty colour") << QStringLiteral("const QColor &c = QColor()") << false;
}

void LookTest::detectorFindsColourLiterals()
{
    QFETCH(QString, code);
    QFETCH(bool, colour);
    // One match of any pattern is enough; the count is not checked.
    QCOMPARE(!colourLiterals(code).isEmpty(), colour);
}

void LookTest::noColourLiteralOutsideThePalette()
{
    const auto files = appSources();
    // Proves the scan reached the source tree: with a wrong root the list would be empty and the
    // check below would pass with nothing scanned.
    QVERIFY(files.size() > 50);
    QStringList offenders;
    for (const auto &[path, text] : files) {
        // The palette files themselves are exempt. Paths must match exactly, in the root-relative
        // form appSources builds.
        if (path == QLatin1String("app/core/ui/theme.h") || path == QLatin1String("app/core/ui/theme.cpp") ||
            path == QLatin1String("app/core/pdf/pdf_ink.h")) // the printed documents' own ink
            continue;
        for (const QString &literal : colourLiterals(text))
            offenders << path + QStringLiteral(": ") + literal;
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(QStringLiteral("colours belong in app/core/ui/theme.h:\n") +
                                             offenders.join(QLatin1Char('\n'))));
}

void LookTest::noStyleSheetOutsideTheApplicationSheet()
{
    // The text is scanned raw, so a setStyleSheet( call anywhere in a file outside style.cpp, even
    // inside a comment, counts.
    static const QRegularExpression call(QStringLiteral("\\bsetStyleSheet\\s*\\("));
    QStringList offenders;
    for (const auto &[path, text] : appSources())
        if (path != QLatin1String("app/core/ui/style.cpp") && text.contains(call))
            offenders << path;
    QVERIFY2(offenders.isEmpty(),
             qPrintable(QStringLiteral("looks belong in assets/style/kestova.qss (ui::setRole):\n") +
                        offenders.join(QLatin1Char('\n'))));
}

void LookTest::sheetNamesOnlyPaletteColours()
{
    // The sheet file must exist (non-empty) and write no colour itself.
    const QString raw = readText(sourceRoot() + QStringLiteral("/assets/style/kestova.qss"));
    QVERIFY(!raw.isEmpty());
    QVERIFY2(colourLiterals(raw).isEmpty(), qPrintable(colourLiterals(raw).join(QLatin1Char(' '))));
    const QString sheet = ui::applicationStyleSheet();
    QVERIFY(!sheet.isEmpty());
    // Taken together with the checks below: no '@' may remain in the built sheet, and palette
    // values must appear in it.
    QVERIFY2(!sheet.contains(u'@'), "every @name of the sheet is a palette colour");
    // The opaque colour is looked for as "#rrggbb"; the translucent toast colour is looked for in
    // the form theme::sheetValue writes.
    QVERIFY(sheet.contains(theme::primaryContainer().name(QColor::HexRgb)));
    QVERIFY(sheet.contains(theme::sheetValue(theme::toast()))); // translucent colours keep their alpha
}

void LookTest::sheetIsTheApplications()
{
    TestEnv env;
    // With TestEnv in place, the application's sheet must be exactly the generated one.
    QCOMPARE(qApp->styleSheet(), ui::applicationStyleSheet());
}

void LookTest::rolesSelectLooks()
{
    TestEnv env;
    QWidget page;
    auto *label = new QLabel(QStringLiteral("Failed"), &page);
    ui::setRole(label, "error");
    // The colour is read after show, once the sheet's role rule has reached the label's palette.
    page.show();
    QCOMPARE(label->palette().color(QPalette::WindowText), theme::danger());
    // A look changed while the widget shows takes effect at once.
    ui::setRole(label, "muted");
    QCOMPARE(label->palette().color(QPalette::WindowText), theme::mutedText());
}

void LookTest::rolesUsedInTheCodeAreInTheSheet()
{
    const QString sheet = ui::applicationStyleSheet();
    // Only a role written as a letters-only, double-quoted literal in the second argument is
    // caught; a role held in a variable, or one with digits or hyphens, is neither counted nor
    // checked.
    static const QRegularExpression use(QStringLiteral("\\bsetRole\\([^,;]+,\\s*\"([A-Za-z]+)\"\\)"));
    QStringList missing;
    int seen = 0;
    for (const auto &[path, text] : appSources()) {
        for (auto it = use.globalMatch(text); it.hasNext();) {
            const QString role = it.next().captured(1);
            ++seen;
            // A role counts as present only through the exact selector: role "muted" needs
            // [role="muted"] in the sheet.
            if (!sheet.contains(QStringLiteral("[role=\"%1\"]").arg(role)))
                missing << path + QStringLiteral(": ") + role;
        }
    }
    // More than 20 uses must be found, so a pattern that stopped matching fails here instead of
    // passing with nothing checked.
    QVERIFY(seen > 20);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void LookTest::messageBarTones_data()
{
    QTest::addColumn<ui::MessageTone>("tone");
    QTest::addColumn<QColor>("colour");
    // Each tone is paired with the palette colour the bar must paint; the row names give the
    // intended shade.
    QTest::newRow("neutral: dark grey") << ui::MessageTone::Neutral << theme::messageBar();
    QTest::newRow("strong: black") << ui::MessageTone::Strong << theme::messageBarStrong();
    QTest::newRow("info: the brand blue") << ui::MessageTone::Info << theme::brandBlue();
    QTest::newRow("success: green") << ui::MessageTone::Success << theme::success();
    QTest::newRow("failure: red") << ui::MessageTone::Failure << theme::danger();
}

void LookTest::messageBarTones()
{
    QFETCH(ui::MessageTone, tone);
    QFETCH(QColor, colour);
    TestEnv env;
    QWidget window;
    window.resize(480, 320);
    window.show();
    // Waiting for exposure means the bar is laid out and grab() renders real pixels.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A bar of another tone shows first: the new one takes its own colour.
    ui::showMessage(&window, QStringLiteral("Before"), 4000,
                    tone == ui::MessageTone::Failure ? ui::MessageTone::Success : ui::MessageTone::Failure);
    ui::showMessage(&window, QStringLiteral("Sent."), 4000, tone);
    auto *bar = window.findChild<QWidget *>(QStringLiteral("messageBar"));
    QVERIFY(bar && bar->isVisible());
    // Pixel (2, 2) is read from the bar's own grabbed image, near its top-left corner and away
    // from the text, so it shows the fill.
    QCOMPARE(bar->grab().toImage().pixelColor(2, 2), colour);
}

void LookTest::iconsUsedInTheCodeExist()
{
    QStringList missing;
    // Casts every integer from Receipt to Undo inclusive to a CardIcon and checks the icon named
    // for it.
    for (int i = int(CardIcon::Receipt); i <= int(CardIcon::Undo); ++i)
        if (!ui::hasIcon(cardIconName(CardIcon(i))))
            missing << cardIconName(CardIcon(i));
    // ui::icon("name"), ui::iconPixmap("name", ...) and ui::icon(test ? "a" : "b").
    static const QRegularExpression use(QStringLiteral(
        "\\bicon(?:Pixmap)?\\(\\s*(?:[^\"()]*\\?\\s*)?\"([a-z0-9_-]+)\"(?:\\s*:\\s*\"([a-z0-9_-]+)\")?"));
    int seen = 0;
    for (const auto &[path, text] : appSources()) {
        for (auto it = use.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // Group 2 is filled only for the conditional form: ui::icon(on ? "eye" : "eye-off")
            // yields "eye" and "eye-off", while ui::iconPixmap("bank", 24, this) yields just
            // "bank".
            for (int group : {1, 2}) {
                if (m.captured(group).isEmpty())
                    continue;
                ++seen;
                if (!ui::hasIcon(m.captured(group)))
                    missing << path + QStringLiteral(": ") + m.captured(group);
            }
        }
    }
    // More than 30 names must be seen, so a broken pattern cannot pass by matching nothing.
    QVERIFY(seen > 30);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    // Shows hasIcon can answer no; a hasIcon that always said yes would otherwise pass every check
    // above.
    QVERIFY(!ui::hasIcon("no-such-icon"));
}

void LookTest::iconsAreSharpAtEveryScale()
{
    // The drawing is rendered at device pixels: 24 logical pixels at 200 % are 48 real ones,
    // with detail a scaled-up 24-pixel image would not have.
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QPixmap pm = ui::icon("bank").pixmap(QSize(24, 24), ratio);
        QCOMPARE(pm.devicePixelRatio(), ratio);
        // The size is in device pixels: at 1.5, 24 logical pixels give 36 × 36.
        QCOMPARE(pm.size(), QSize(qRound(24 * ratio), qRound(24 * ratio)));
    }
    const QImage sharp = ui::icon("bank").pixmap(QSize(24, 24), 2.0).toImage();
    const QImage blown = ui::icon("bank").pixmap(QSize(24, 24), 1.0).toImage().scaled(48, 48);
    QCOMPARE(sharp.size(), blown.size());
    // Same size, different pixels: the 2.0 render was drawn at 48 pixels, not enlarged from 24.
    QVERIFY(sharp != blown);
    // What a widget shows comes from the same drawing, at the widget's scale.
    QLabel label;
    // Uses the label's own ratio, so at 1.0 this is 24 × 24 and at 2.0 it is 48 × 48.
    QCOMPARE(ui::iconPixmap("bank", 24, &label).size(), QSize(24, 24) * label.devicePixelRatioF());
}

void LookTest::symbolsTakeThePaletteColour()
{
    const QList<QPair<ui::IconTone, QColor>> tones = {{ui::IconTone::Danger, theme::danger()},
                                                      {ui::IconTone::Primary, theme::primary()},
                                                      {ui::IconTone::Muted, theme::mutedText()}};
    for (const auto &[tone, colour] : tones) {
        // For each tone, every fully opaque pixel of the 48-pixel render must be exactly that
        // palette colour; the non-empty check makes sure something was drawn at all.
        const QSet<QRgb> colours = opaqueColours(ui::icon("log-out", tone).pixmap(QSize(48, 48), 1.0).toImage());
        QVERIFY(!colours.isEmpty());
        QCOMPARE(colours, QSet<QRgb>{colour.rgb()});
    }
    // Disabled, the symbol fades.
    const QImage disabled = ui::icon("log-out").pixmap(QSize(48, 48), 1.0, QIcon::Disabled).toImage();
    // Disabled, the render has no fully opaque pixel left.
    QVERIFY(opaqueColours(disabled).isEmpty());
}

void LookTest::picturesKeepTheirColours()
{
    // These multicoloured pictures must render the same whatever tone is asked for, and keep at
    // least three distinct opaque colours, so they are not recoloured into one.
    for (const char *name : {"trust", "business", "google", "kestova_logo"}) {
        const QImage a = ui::icon(name, ui::IconTone::Danger).pixmap(QSize(48, 48), 1.0).toImage();
        const QImage b = ui::icon(name, ui::IconTone::Primary).pixmap(QSize(48, 48), 1.0).toImage();
        QCOMPARE(a, b);
        QVERIFY2(opaqueColours(a).size() >= 3, name);
    }
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because this Q_OBJECT class is declared in the .cpp.
QTEST_MAIN(LookTest)
#include "tst_look.moc"
