/*
 * Tests the window host's pure decision functions, with no window or application object involved.
 * ScaledOuterRect scales a position and size from 96 dpi to the monitor's dpi, truncating toward
 * zero. FrameThemeFor maps an optional stored setting to a frame theme. Utf16ToUtf8 and
 * ValidUtf8OrEmpty convert text or pass it through, and give an empty string rather than a partial
 * one when the input is malformed.
 */
#include "win32/decisions.h"

#include <QTest>

// QTest data columns can only hold registered metatypes, so without this the FrameTheme column in
// frameTheme_data would not compile.
Q_DECLARE_METATYPE(win32::FrameTheme)

class HostDecisionsTest : public QObject {
    Q_OBJECT
private slots:
    void outerRectangleFollowsDpi_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("96 dpi") << 96u << QRect(10, 10, 1280, 720);
        // The factor is 120/96 = 1.25, so the origin 10 becomes 12.5 and is cut to 12, while
        // 1280x720 becomes exactly 1600x900.
        QTest::newRow("120 dpi truncates 12.5") << 120u << QRect(12, 12, 1600, 900);
        QTest::newRow("144 dpi") << 144u << QRect(15, 15, 1920, 1080);
        // The factor is 1.75: 10 gives 17.5, cut to 17; 1280 and 720 give 2240 and 1260 with no
        // remainder.
        QTest::newRow("168 dpi") << 168u << QRect(17, 17, 2240, 1260);
        QTest::newRow("192 dpi") << 192u << QRect(20, 20, 2560, 1440);
    }
    void outerRectangleFollowsDpi()
    {
        QFETCH(unsigned, dpi);
        QFETCH(QRect, expected);
        const win32::Rect r = win32::ScaledOuterRect({10, 10}, {1280, 720}, dpi);
        QCOMPARE(QRect(r.x, r.y, r.width, r.height), expected);
    }

    void negativeOriginTruncatesTowardZero()
    {
        // A monitor left of or above the primary one: -12.5 becomes -12, not -13.
        const win32::Rect r = win32::ScaledOuterRect({-10, -10}, {1280, 720}, 120);
        QCOMPARE(r.x, -12);
        QCOMPARE(r.y, -12);
    }

    void frameTheme_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<win32::FrameTheme>("expected");
        // With no stored value the frame is left as it is; the 0 in this row is never read.
        QTest::newRow("no value") << false << 0u << win32::FrameTheme::Unchanged;
        QTest::newRow("0 is dark") << true << 0u << win32::FrameTheme::Dark;
        QTest::newRow("1 is light") << true << 1u << win32::FrameTheme::Light;
        QTest::newRow("2 is light") << true << 2u << win32::FrameTheme::Light;
        // Every present value other than 0 gives Light, up to the largest 32-bit value.
        QTest::newRow("max is light") << true << 0xFFFFFFFFu << win32::FrameTheme::Light;
    }
    void frameTheme()
    {
        QFETCH(bool, present);
        QFETCH(quint32, value);
        QFETCH(win32::FrameTheme, expected);
        // An absent setting becomes nullopt, whatever the value column holds.
        const std::optional<std::uint32_t> setting = present ? std::optional<std::uint32_t>(value) : std::nullopt;
        QCOMPARE(win32::FrameThemeFor(setting), expected);
    }

    void utf16ToUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii with space") << QStringLiteral("two words") << QByteArray("two words");
        QTest::newRow("two-byte") << QStringLiteral("Müller") << QByteArray("M\xC3\xBCller");
        QTest::newRow("three-byte") << QStringLiteral("R\u00A01\u20AC")
                                    << QByteArray("R\xC2\xA0"
                                                  "1\xE2\x82\xAC");
        // fromUtf8 turns the four-byte sequence into a surrogate pair, so this checks that the
        // pair is joined back into one code point.
        QTest::newRow("surrogate pair") << QString::fromUtf8("a\xF0\x9F\x98\x80z") << QByteArray("a\xF0\x9F\x98\x80z");
        // Any unpaired surrogate empties the whole result, even when valid text comes before it.
        QTest::newRow("lone high surrogate")
            << (QStringLiteral("ab") + QChar(0xD83D) + QStringLiteral("c")) << QByteArray();
        QTest::newRow("high surrogate at end") << (QStringLiteral("ab") + QChar(0xD83D)) << QByteArray();
        QTest::newRow("lone low surrogate") << (QChar(0xDE00) + QStringLiteral("x")) << QByteArray();
        QTest::newRow("pair reversed") << (QString(QChar(0xDE00)) + QChar(0xD83D)) << QByteArray();
    }
    void utf16ToUtf8()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        // utf16() gives 16-bit units with the same layout as char16_t, and size() counts those
        // units rather than characters.
        const std::string out =
            win32::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size()));
        QCOMPARE(QByteArray::fromStdString(out), expected);
    }

    // The cast picks the pointer overload; a null pointer gives an empty string.
    void noTextGivesEmpty() { QVERIFY(win32::Utf16ToUtf8(static_cast<const char16_t *>(nullptr)).empty()); }

    void validUtf8OrEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("ascii") << QByteArray("plain") << true;
        QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << true;
        QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        // UTF-8 that encodes a surrogate (U+D800) is rejected, as are overlong forms and values
        // above U+10FFFF in the rows below.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("truncated") << QByteArray("ab\xE2\x82") << false;
        QTest::newRow("stray continuation") << QByteArray("\x80") << false;
        QTest::newRow("latin-1 byte") << QByteArray("M\xFCller") << false;
    }
    void validUtf8OrEmpty()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const std::string out = win32::ValidUtf8OrEmpty(std::string_view(bytes.constData(), bytes.size()));
        // Valid input comes back byte for byte, and invalid input comes back empty, never partly
        // copied.
        QCOMPARE(QByteArray::fromStdString(out), valid ? bytes : QByteArray());
    }
};

// No QApplication is created; none of the functions under test needs one.
QTEST_APPLESS_MAIN(HostDecisionsTest)
#include "tst_host_decisions.moc"
