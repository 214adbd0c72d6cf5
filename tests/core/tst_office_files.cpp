/*
 * Exercises the office layer end to end: a ZIP writer and reader, XML escaping and number text for
 * Office parts, byte-level tag helpers, and a workbook writer built on libxlsxwriter whose output
 * goes back through the workbook reader. Archives are built with writeZip and opened with
 * ZipReader, sometimes under tight ZipLimits, to check which failure kind each malformed or
 * oversized input raises. Each data-driven slot reads its rows through QFETCH in the column order
 * its _data function declares. Thrown errors are compared as text through testing::failureText,
 * which yields the message with its category prefix such as "Bad state: ".
 */
#include "core/office/xlsx_writer.h"
#include "core/office/xml_tags.h"
#include "core/office/xml_text.h"
#include "core/office/zip_archive.h"
#include "reconciliation/services/xlsx_workbook_reader.h"

#include "failure_text.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>
#include <iterator>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// The ZIP module, the XML text of Office parts and the workbook writer.
class OfficeFilesTest : public QObject {
    Q_OBJECT
private slots:
    void zipKeepsEntriesInTheirOrder();
    void zipWriterRefusals();
    void zipEntriesMadeOfPieces();
    // Each *_data slot fills a table whose rows QTest runs, one by one, through the slot of the
    // same name without the suffix.
    void hostileArchives_data();
    void hostileArchives();
    void xmlText_data();
    void xmlText();
    void xmlTextIsWellFormedForAnyInput();
    void xmlNumber_data();
    void xmlNumber();
    void xmlTags_data();
    void xmlTags();
    void xmlTagEdits();
    void workbookWrittenAndReadBack();
    void workbookTextsLongerThanACellHolds();
    void workbookFailuresLeaveNothingBehind();
};

namespace {

using Kind = office::ZipFailure::Kind;

// Gives the same bytes on every run: each index is multiplied by a fixed constant, shifted right
// 11 bits and cut to a char. Bytes can be zero, so zipEntriesMadeOfPieces swaps '\0' for 'x'.
QByteArray pattern(qsizetype size)
{
    QByteArray noise(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        noise[i] = char((quint64(i) * 2654435761u) >> 11);
    return noise;
}

// Reads every entry of the archive; gives the failure's kind, or -1 when all was read.
int failureKind(const QByteArray &bytes, office::ZipLimits limits)
{
    // Construction and readAll both sit in the try, so a failure raised while opening the
    // directory or while inflating an entry is caught alike.
    try {
        office::ZipReader zip(bytes, limits);
        zip.readAll();
    } catch (const office::ZipFailure &failure) {
        // Returned as int so it compares directly with the int `kind` column, where -1 means every
        // entry was read.
        return int(failure.kind());
    }
    return -1;
}

// A minimal end-of-central-directory record that declares `count` entries and nothing else.
QByteArray endRecordDeclaring(quint16 count)
{
    // 22 bytes is the fixed size of an end-of-central-directory record without a comment. The
    // signature goes at offset 0 and the entry counts at offsets 8 (this disk) and 10 (total). The
    // directory's size and offset stay zero, so no directory follows.
    QByteArray record(22, '\0');
    qToLittleEndian<quint32>(0x06054b50, record.data());
    qToLittleEndian<quint16>(count, record.data() + 8);
    qToLittleEndian<quint16>(count, record.data() + 10);
    return record;
}

// An entry's bytes in the pieces given; `declared` is the size it claims, and the piece at
// `failAt` throws.
class ListPieces : public office::ZipPieces {
public:
    // With failAt at -1, no piece throws, because m_next starts at 0 and only grows.
    ListPieces(QList<QByteArray> pieces, qint64 declared, int failAt = -1)
        : m_pieces(std::move(pieces)), m_declared(declared), m_failAt(failAt)
    {
    }
    // Reports the declared size, not the sum of the pieces, so a test can make the two disagree.
    qint64 size() override { return m_declared; }
    void rewind() override { m_next = 0; }
    // Throws on reaching the failing index, before that piece is handed out. Past the last piece
    // it returns an empty array.
    QByteArray next() override
    {
        if (m_next == m_failAt)
            throw failures::FormatError(QStringLiteral("a piece failed"));
        return m_next < m_pieces.size() ? m_pieces[m_next++] : QByteArray();
    }

private:
    QList<QByteArray> m_pieces;
    qint64 m_declared;
    int m_failAt;
    int m_next = 0;
};

} // namespace

void OfficeFilesTest::zipKeepsEntriesInTheirOrder()
{
    // 2 MiB of a single letter, so the size check below can only pass if the entries were
    // deflated.
    const QByteArray large(2 * 1024 * 1024, 'A');
    const QList<office::ZipEntry> entries{
        {QStringLiteral("[Content_Types].xml"), "<Types/>"}, {QStringLiteral("word/document.xml"), large},
        {QStringLiteral("_rels/.rels"), "<Relationships/>"}, {QStringLiteral("docProps/Übersicht ß.xml"), "<p>é</p>"},
        {QStringLiteral("empty.bin"), QByteArray()},
    };
    const QByteArray bytes = office::writeZip(entries);
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QVERIFY2(bytes.size() < 100 * 1024, "entries are deflated");

    office::ZipReader zip(bytes);
    // The names come back in writing order, not sorted. The non-ASCII name survives unchanged, and
    // the empty entry is still listed.
    QCOMPARE(zip.names(), (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("word/document.xml"),
                                       QStringLiteral("_rels/.rels"), QStringLiteral("docProps/Übersicht ß.xml"),
                                       QStringLiteral("empty.bin")}));
    QVERIFY(zip.contains(QStringLiteral("_rels/.rels")));
    QVERIFY(!zip.contains(QStringLiteral("word/styles.xml")));
    QCOMPARE(zip.read(QStringLiteral("docProps/Übersicht ß.xml")), QByteArray("<p>é</p>"));
    // readAll returns every entry, the empty one included, in the same order and with the same
    // bytes.
    const QList<office::ZipEntry> back = zip.readAll();
    QCOMPARE(back.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QCOMPARE(back[i].name, entries[i].name);
        QCOMPARE(back[i].data, entries[i].data);
    }

    // Rewriting what was read gives the same entries again: the way a template is edited.
    QList<office::ZipEntry> edited = back;
    // Index 1 is word/document.xml. Only its data changes, so the names must still match the first
    // archive.
    edited[1].data = "<w:document/>";
    office::ZipReader again(office::writeZip(edited));
    QCOMPARE(again.names(), zip.names());
    QCOMPARE(again.read(QStringLiteral("word/document.xml")), QByteArray("<w:document/>"));
}

void OfficeFilesTest::zipWriterRefusals()
{
    // No entries give no bytes at all, not an archive holding only an end record.
    QVERIFY(office::writeZip({}).isEmpty());
    // Two entries with the same name are refused with a state error, not written twice.
    const QList<office::ZipEntry> twice{{QStringLiteral("a.xml"), "1"}, {QStringLiteral("a.xml"), "2"}};
    QVERIFY(testing::failureText([&] {
                office::writeZip(twice);
            }).startsWith(QStringLiteral("Bad state: The archive could not be written: ")));
    // An entry with an empty name is refused in the same way.
    const QList<office::ZipEntry> unnamed{{QString(), "1"}};
    QVERIFY(testing::failureText([&] {
                office::writeZip(unnamed);
            }).startsWith(QStringLiteral("Bad state: The archive could not be written: ")));
}

void OfficeFilesTest::zipEntriesMadeOfPieces()
{
    // A large entry made piece by piece: the archive holds what the pieces gave, in order, as
    // an ordinary entry (no ZIP64 record), between entries held whole.
    QList<QByteArray> pieces;
    QByteArray whole;
    // 400 pieces of 10,000 to 10,399 bytes: 4,000,000 + (0+…+399) = 4,079,800 bytes in all, which
    // is the size declared below.
    for (int i = 0; i < 400; ++i) {
        pieces.append(pattern(10'000 + i).replace('\0', 'x'));
        whole += pieces.last();
    }
    // The third member is the piece source. nullptr means the entry's bytes are its data, while
    // big.xml has empty data and takes its bytes from the pieces.
    const QList<office::ZipEntry> entries{
        {QStringLiteral("a.xml"), "<a/>", nullptr},
        {QStringLiteral("big.xml"), QByteArray(), std::make_shared<ListPieces>(pieces, whole.size())},
        {QStringLiteral("z.xml"), "<z/>", nullptr}};
    const QByteArray bytes = office::writeZip(entries);
    // "PK\x06\x06" is the ZIP64 end record signature. Its absence shows the 4 MB entry fit the
    // ordinary 32-bit fields.
    QVERIFY(bytes.indexOf("PK\x06\x06") < 0);
    office::ZipReader zip(bytes);
    QCOMPARE(zip.names(), (QStringList{u"a.xml"_s, u"big.xml"_s, u"z.xml"_s}));
    QCOMPARE(zip.read(u"big.xml"_s), whole);
    QCOMPARE(zip.read(u"z.xml"_s), QByteArray("<z/>"));

    // Pieces that give more or less than they claim, or that fail, write nothing.
    for (const qint64 declared : {whole.size() - 1, whole.size() + 1}) {
        const QList<office::ZipEntry> wrong{
            {u"big.xml"_s, QByteArray(), std::make_shared<ListPieces>(pieces, declared)}};
        QCOMPARE(testing::failureText([&] { office::writeZip(wrong); }),
                 u"Bad state: The archive could not be written: an entry's pieces do not add up to its size"_s);
    }
    // failAt 3 makes the fourth piece throw. The piece's own FormatError reaches the caller as it
    // is, not wrapped in "could not be written".
    const QList<office::ZipEntry> failing{
        {u"big.xml"_s, QByteArray(), std::make_shared<ListPieces>(pieces, whole.size(), 3)}};
    QCOMPARE(testing::failureText([&] { office::writeZip(failing); }), u"FormatException: a piece failed"_s);
}

void OfficeFilesTest::hostileArchives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxEntryBytes");
    QTest::addColumn<qint64>("maxTotalBytes");
    QTest::addColumn<qint64>("maxEntries");
    // The per-entry, total and entry-count caps become a ZipLimits in hostileArchives.
    QTest::addColumn<int>("kind"); // -1: read whole
    const qint64 mb = 1024 * 1024;
    // Two entries of patterned bytes that read whole under the default-sized caps in the "good"
    // row.
    const QByteArray good =
        office::writeZip({{QStringLiteral("a.xml"), pattern(20000)}, {QStringLiteral("b.xml"), pattern(30000)}});

    QTest::newRow("good") << good << 64 * mb << 256 * mb << qint64(10) << -1;
    QTest::newRow("empty") << QByteArray() << 64 * mb << 256 * mb << qint64(10) << int(Kind::Unreadable);
    QTest::newRow("noise") << pattern(30000) << 64 * mb << 256 * mb << qint64(10) << int(Kind::Unreadable);
    // Keeping only the first half drops the central directory and the end record.
    QTest::newRow("truncated") << good.left(good.size() / 2) << 64 * mb << 256 * mb << qint64(10)
                               << int(Kind::Unreadable);
    // The good archive ends with its 22-byte end record, so chopping 10 bytes leaves a partial
    // record.
    QTest::newRow("end record cut off") << good.chopped(10) << 64 * mb << 256 * mb << qint64(10)
                                        << int(Kind::Unreadable);
    QByteArray damaged = good;
    // Inverts every bit of bytes 100 to 399 while the rest of the archive stays as written. The
    // row expects reading every entry to report Unreadable.
    for (qsizetype i = 100; i < 400; ++i)
        damaged[i] = char(~damaged[i]);
    QTest::newRow("damaged data") << damaged << 64 * mb << 256 * mb << qint64(10) << int(Kind::Unreadable);

    // 16 MB of one character compresses to a few kilobytes.
    const QByteArray bomb = office::writeZip({{QStringLiteral("bomb.xml"), QByteArray(16 * mb, 'A')}});
    QVERIFY(bomb.size() < 100 * 1024);
    // The 16 MB entry is over the 4 MB per-entry cap.
    QTest::newRow("bomb") << bomb << 4 * mb << 256 * mb << qint64(10) << int(Kind::TooLarge);
    // Both caps equal the entry's 16 MB and it reads whole, so a size equal to a cap is allowed.
    QTest::newRow("bomb within the caps") << bomb << 16 * mb << 16 * mb << qint64(10) << -1;
    const QByteArray many = office::writeZip({{QStringLiteral("1.xml"), QByteArray(3 * mb, 'A')},
                                              {QStringLiteral("2.xml"), QByteArray(3 * mb, 'B')},
                                              {QStringLiteral("3.xml"), QByteArray(3 * mb, 'C')}});
    // Each 3 MB entry is under the 4 MB per-entry cap, but 3 + 3 + 3 = 9 MB passes the 8 MB total,
    // so the refusal comes from the total.
    QTest::newRow("all entries past the total") << many << 4 * mb << 8 * mb << qint64(10) << int(Kind::TooLarge);

    QList<office::ZipEntry> crowd;
    for (int i = 0; i < 50; ++i)
        crowd.append({QStringLiteral("part%1.xml").arg(i), "x"});
    // 50 entries against a cap of 49 are refused, while the next row's cap of 50 reads them, so
    // the count cap is inclusive too.
    QTest::newRow("more entries than the cap")
        << office::writeZip(crowd) << 64 * mb << 256 * mb << qint64(49) << int(Kind::TooLarge);
    QTest::newRow("as many entries as the cap") << office::writeZip(crowd) << 64 * mb << 256 * mb << qint64(50) << -1;
    // A few bytes that claim 65,535 entries are refused before any directory is read.
    QTest::newRow("end record claiming many entries")
        << endRecordDeclaring(65535) << 64 * mb << 256 * mb << qint64(10000) << int(Kind::TooLarge);
    // 500 entries are under the 10,000 cap, but no directory follows the record, so this case
    // fails as unreadable rather than too large.
    QTest::newRow("end record claiming entries it lacks")
        << endRecordDeclaring(500) << 64 * mb << 256 * mb << qint64(10000) << int(Kind::Unreadable);
}

void OfficeFilesTest::hostileArchives()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, maxEntryBytes);
    QFETCH(qint64, maxTotalBytes);
    QFETCH(qint64, maxEntries);
    QFETCH(int, kind);
    const office::ZipLimits limits{
        .maxEntryBytes = maxEntryBytes, .maxTotalBytes = maxTotalBytes, .maxEntries = maxEntries};
    QCOMPARE(failureKind(bytes, limits), kind);
}

void OfficeFilesTest::xmlText_data()
{
    // The array's own terminating null is cut off with std::size - 1, while the embedded U+0000 is
    // kept because the length is given explicitly.
    static constexpr char16_t kControls[] = u"a\u0000b\u0001c\u0008d\u000Be\u000Cf\u001Fg\u0007&";
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");   // xmlText, &apos;
    QTest::addColumn<QString>("numeric"); // xmlText, &#39;
    // xmlSafe only removes what XML cannot hold and escapes nothing, as the markup row shows.
    QTest::addColumn<QString>("safe");    // xmlSafe
    QTest::newRow("plain") << "Trust Cashbook"
                           << "Trust Cashbook"
                           << "Trust Cashbook"
                           << "Trust Cashbook";
    QTest::newRow("markup") << "R&D <Ltd> \"A\" O'Brien"
                            << "R&amp;D &lt;Ltd&gt; &quot;A&quot; O&apos;Brien"
                            << "R&amp;D &lt;Ltd&gt; &quot;A&quot; O&#39;Brien"
                            << "R&D <Ltd> \"A\" O'Brien";
    // Existing entities are not recognised; every '&' is escaped.
    QTest::newRow("already escaped is escaped again") << "&amp;"
                                                      << "&amp;amp;"
                                                      << "&amp;amp;"
                                                      << "&amp;";
    // Tab, line feed and carriage return are the only characters below U+0020 that XML 1.0 allows,
    // so all three survive.
    QTest::newRow("tab, line feed, carriage return stay") << "a\tb\nc\rd"
                                                          << "a\tb\nc\rd"
                                                          << "a\tb\nc\rd"
                                                          << "a\tb\nc\rd";
    QTest::newRow("control characters dropped")
        << QString::fromUtf16(kControls, std::size(kControls) - 1) << "abcdefg&amp;"
        << "abcdefg&amp;"
        << "abcdefg&";
    // U+FFFE and U+FFFF are outside the XML 1.0 character range and are removed by all three
    // functions.
    QTest::newRow("U+FFFE and U+FFFF dropped") << QString::fromUtf16(u"x\uFFFEy\uFFFFz") << "xyz"
                                               << "xyz"
                                               << "xyz";
    // U+0080 is allowed by XML 1.0, so it stays, like the no-break spaces and the euro sign.
    QTest::newRow("other characters stay") << QString::fromUtf16(u"R\u00A01\u00A0234,56 \u20AC \u0080 \uFFFD")
                                           << QString::fromUtf16(u"R\u00A01\u00A0234,56 \u20AC \u0080 \uFFFD")
                                           << QString::fromUtf16(u"R\u00A01\u00A0234,56 \u20AC \u0080 \uFFFD")
                                           << QString::fromUtf16(u"R\u00A01\u00A0234,56 \u20AC \u0080 \uFFFD");
    QTest::newRow("surrogate pair stays")
        << QString::fromUtf16(u"ok \U0001F600!") << QString::fromUtf16(u"ok \U0001F600!")
        << QString::fromUtf16(u"ok \U0001F600!") << QString::fromUtf16(u"ok \U0001F600!");
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    QTest::newRow("lone high surrogate dropped") << QString(u'a') + high + u'b' << "ab"
                                                 << "ab"
                                                 << "ab";
    QTest::newRow("lone low surrogate dropped") << QString(u'a') + low + u'b' << "ab"
                                                << "ab"
                                                << "ab";
    QTest::newRow("high surrogate at the end dropped") << QString(u'a') + high << "a"
                                                       << "a"
                                                       << "a";
    // The first high surrogate is followed by another high, so it is dropped. The second pairs
    // with the low and both are kept.
    QTest::newRow("two highs then a low keep one pair")
        << QString(u'a') + high + high + low << QString(u'a') + high + low << QString(u'a') + high + low
        << QString(u'a') + high + low;
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void OfficeFilesTest::xmlText()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    QFETCH(QString, numeric);
    QFETCH(QString, safe);
    // Without a second argument, xmlText writes the apostrophe in its named form.
    QCOMPARE(office::xmlText(text), named);
    QCOMPARE(office::xmlText(text, office::Apostrophe::Numeric), numeric);
    QCOMPARE(office::xmlSafe(text), safe);
}

// Whatever a user pastes, the escaped text inside an element and an attribute is well-formed
// XML that reads back as the text less what XML cannot hold.
void OfficeFilesTest::xmlTextIsWellFormedForAnyInput()
{
    // Every code unit from U+0000 to U+00FF, so all controls and all markup characters are
    // included.
    QString every;
    for (char16_t u = 0; u < 0x100; ++u)
        every += QChar(u);
    // Lone and reversed surrogates, the two non-characters, then a real pair.
    for (const char16_t u : {char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDFFF), char16_t(0xDFFF),
                             char16_t(0xD800), char16_t(0xFFFE), char16_t(0xFFFF)})
        every += QChar(u);
    every += QString::fromUtf16(u"\U0001F600");
    // The same escaped text sits in a double-quoted attribute, a single-quoted attribute and
    // element content. Only content uses the numeric apostrophe, so both quote styles are checked.
    const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><t a=\"") +
                             office::xmlText(every) + QStringLiteral("\" b='") + office::xmlText(every) +
                             QStringLiteral("'>") + office::xmlText(every, office::Apostrophe::Numeric) +
                             QStringLiteral("</t>");
    QXmlStreamReader xml(document.toUtf8());
    QString content;
    QString a;
    QString b;
    while (!xml.atEnd()) {
        xml.readNext();
        // The document has one element, so its attributes and text are taken once; readElementText
        // consumes up to its end tag.
        if (xml.isStartElement()) {
            a = xml.attributes().value(QLatin1String("a")).toString();
            b = xml.attributes().value(QLatin1String("b")).toString();
            content = xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Unescaped and stripped of what XML cannot hold: what a reader should give back once entities
    // are resolved.
    const QString expected = office::xmlSafe(every);
    // A reader turns a carriage return in content into a line feed (end-of-line handling).
    QCOMPARE(content, QString(expected).replace(u'\r', u'\n'));
    QVERIFY(expected.contains(QString::fromUtf16(u"\U0001F600")));
    QVERIFY(!expected.contains(QChar(0x01)));
    // Attribute values are normalised by the reader (tab, line feed, return become spaces).
    QString normalised = expected;
    // Attribute-value normalisation turns each raw tab, line feed and return into a space.
    normalised.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    QCOMPARE(a, normalised);
    QCOMPARE(b, normalised);
}

void OfficeFilesTest::xmlNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    // Whole numbers keep a trailing ".0"; other values use the shortest digits that give the same
    // double back.
    QTest::newRow("whole") << 1500.0 << QByteArray("1500.0");
    QTest::newRow("cents") << 123.45 << QByteArray("123.45");
    QTest::newRow("negative half") << -12.5 << QByteArray("-12.5");
    QTest::newRow("zero") << 0.0 << QByteArray("0.0");
    // 0.1 + 0.2 is not exactly 0.3, and 17 significant digits are the shortest that round-trip.
    QTest::newRow("sum that is not exact") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
    // The nearest double to the literal prints as its shortest digits, padded with a zero to a
    // whole number plus ".0".
    QTest::newRow("large") << 92233720368547758.07 << QByteArray("92233720368547760.0");
    // From 1e21 upward the exponent form with an explicit sign is used. Together with the "tiny"
    // and "smallest plain" rows, plain notation holds from 1e-6 up to below 1e21.
    QTest::newRow("from 1e21 in exponent form") << 1e21 << QByteArray("1e+21");
    QTest::newRow("tiny") << 1.5e-7 << QByteArray("1.5e-7");
    QTest::newRow("smallest plain") << 1e-6 << QByteArray("0.000001");
}

void OfficeFilesTest::xmlNumber()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(office::xmlNumber(value), text);
    // The expected text must also parse back to exactly the same double.
    QCOMPARE(text.toDouble(), value);
}

void OfficeFilesTest::xmlTags_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("tag"); // the first tag found, or empty
    QTest::addColumn<bool>("empty");
    // The element column is the whole span from start tag to matching end tag, or just the tag
    // itself when it is self-closing.
    QTest::addColumn<QByteArray>("element"); // elementAt of it

    // <sheets> and <sheetPr/> are skipped because the name must match whole. The self-closing tag
    // sets `empty`.
    QTest::newRow("exact name only") << QByteArray("<sheets><sheetPr/><sheet name=\"A\" r:id=\"rId1\"/></sheets>")
                                     << QByteArray("sheet") << QByteArray("<sheet name=\"A\" r:id=\"rId1\"/>") << true
                                     << QByteArray("<sheet name=\"A\" r:id=\"rId1\"/>");
    // A '>' inside a quoted value does not end the tag, and elementAt runs through the matching
    // </c>.
    QTest::newRow("a > inside a quoted value") << QByteArray("<x><c r=\"B12\" a='x>y' s=\"1\"><f>1</f></c></x>")
                                               << QByteArray("c") << QByteArray("<c r=\"B12\" a='x>y' s=\"1\">")
                                               << false << QByteArray("<c r=\"B12\" a='x>y' s=\"1\"><f>1</f></c>");
    QTest::newRow("white space before the end") << QByteArray("<a>\n<v\n>1</v >") << QByteArray("v")
                                                << QByteArray("<v\n>") << false << QByteArray("<v\n>1</v >");
    // Searching for w:tblPr passes over <w:tbl>, so a name that is a prefix of another does not
    // match.
    QTest::newRow("prefixed name") << QByteArray("<w:tbl><w:tblPr/><w:tbl x=\"1\"/>") << QByteArray("w:tblPr")
                                   << QByteArray("<w:tblPr/>") << true << QByteArray("<w:tblPr/>");
    QTest::newRow("not there") << QByteArray("<sheetViews/>") << QByteArray("sheetView") << QByteArray() << false
                               << QByteArray();
    // With no closing '>', no tag is reported.
    QTest::newRow("tag never closed") << QByteArray("<c r=\"1") << QByteArray("c") << QByteArray() << false
                                      << QByteArray();
    // The start tag is found, but elementAt finds no </c>, so the element column is empty.
    QTest::newRow("start tag without end tag")
        << QByteArray("<c r=\"1\"><v>2</v>") << QByteArray("c") << QByteArray("<c r=\"1\">") << false << QByteArray();
}

void OfficeFilesTest::xmlTags()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, tag);
    QFETCH(bool, empty);
    QFETCH(QByteArray, element);
    // XmlTag holds positions, not bytes: text(xml) resolves them against the same buffer that was
    // searched.
    const office::XmlTag found = office::findTag(xml, name);
    QCOMPARE(found.found(), !tag.isEmpty());
    // Rows with no tag stop here, so their element column is never checked.
    if (!found.found())
        return;
    QCOMPARE(found.text(xml).toByteArray(), tag);
    QCOMPARE(found.empty, empty);
    const office::XmlTag whole = office::elementAt(xml, name, found);
    QCOMPARE(whole.found() ? whole.text(xml).toByteArray() : QByteArray(), element);
}

void OfficeFilesTest::xmlTagEdits()
{
    const QByteArray tag = "<c r=\"B31\" s='3' t=\"n\" >";
    // value_or("-") puts a visible placeholder into the comparison when an attribute is missing.
    QCOMPARE(office::attribute(tag, "r").value_or("-"), QByteArray("B31"));
    QCOMPARE(office::attribute(tag, "s").value_or("-"), QByteArray("3"));
    QVERIFY(!office::attribute(tag, "x").has_value());
    // Prefixed names are matched whole, and values come back still escaped, as "A&amp;B" shows.
    QCOMPARE(office::attribute("<sheet name=\"A&amp;B\" r:id=\"rId7\"/>", "r:id").value_or("-"), QByteArray("rId7"));
    QCOMPARE(office::attribute("<sheet name=\"A&amp;B\" r:id=\"rId7\"/>", "name").value_or("-"), QByteArray("A&amp;B"));
    // "Id" must not match the tail of "sheetId".
    QVERIFY(!office::attribute("<sheet sheetId=\"1\"/>", "Id").has_value());
    // The attribute goes together with the space before it, leaving the space that preceded '>'.
    QCOMPARE(office::withoutAttribute(tag, "t"), QByteArray("<c r=\"B31\" s='3' >"));
    QCOMPARE(office::withoutAttribute(tag, "x"), tag);

    QByteArray xml = "<w><pageMargins a=\"1\"/><pageSetup/><pageMarginsX/><x><pageMargins></pageMargins>"
                     "<pageMargins b=\"2\" /></x></w>";
    // Only empty elements of the exact name are removed: <pageMargins a="1"/> and <pageMargins
    // b="2" />. <pageMarginsX/> is kept, and so is the open-close pair, since it is not written in
    // the self-closing form.
    QCOMPARE(office::removeEmptyElements(xml, "pageMargins"), 2);
    QCOMPARE(xml, QByteArray("<w><pageSetup/><pageMarginsX/><x><pageMargins></pageMargins></x></w>"));
    const office::XmlTag close = office::findClosingTag(xml, "x");
    QCOMPARE(close.text(xml).toByteArray(), QByteArray("</x>"));
    // <pageSetup/> is self-closing, so it has no closing tag to find.
    QVERIFY(!office::findClosingTag(xml, "pageSetup").found());
}

void OfficeFilesTest::workbookWrittenAndReadBack()
{
    // Markup characters, a U+0007 control that xlsxText removes, and an en dash.
    const QString title = QString::fromUtf16(u"R&D <Ltd>\u0007 \u2013 Prokureurs");
    const QByteArray bytes = office::writeWorkbook([&](lxw_workbook *book) {
        // Worksheets are added in this order, and workbook.xml and the reader must keep it.
        lxw_worksheet *summary = workbook_add_worksheet(book, "Summary");
        lxw_worksheet *notes = workbook_add_worksheet(book, "Notes");
        lxw_format *amount = workbook_add_format(book);
        // Sets a built-in number format by index; the test only checks values and formulas, not
        // the format.
        format_set_num_format_index(amount, 4);
        // The QByteArray from xlsxText lives until the end of the full expression, so constData
        // stays valid for the whole write.
        worksheet_write_string(summary, 0, 0, office::xlsxText(title).constData(), nullptr);
        // Rows and columns count from zero: (1,1) is B2 and (2,1) is B3. The formula in B4 rounds
        // 1234.5 + (-50) = 1184.5.
        worksheet_write_number(summary, 1, 1, 1234.5, amount);
        worksheet_write_number(summary, 2, 1, -50, amount);
        worksheet_write_formula(summary, 3, 1, "ROUND(B2+B3,2)", amount);
        worksheet_write_string(notes, 0, 0, "Review notes", nullptr);
    });
    QVERIFY(bytes.startsWith("PK"));

    office::ZipReader zip(bytes);
    const QStringList names = zip.names();
    for (const char *part : {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/sharedStrings.xml"})
        QVERIFY2(names.contains(QString::fromLatin1(part)), part);
    const QByteArray book = zip.read(QStringLiteral("xl/workbook.xml"));
    QVERIFY(book.indexOf("name=\"Summary\"") < book.indexOf("name=\"Notes\""));
    const QByteArray sheet = zip.read(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Formulas are stored without a leading '=' inside <f>.
    QVERIFY2(sheet.contains("<f>ROUND(B2+B3,2)</f>"), sheet.constData());
    QVERIFY(sheet.contains("<v>1234.5</v>"));
    const QByteArray strings = zip.read(QStringLiteral("xl/sharedStrings.xml"));
    // The title reaches the shared strings escaped.
    QVERIFY2(strings.contains("R&amp;D &lt;Ltd&gt;"), strings.constData());

    // The statement reader takes the workbook as any other: sheets in order, texts as written.
    const auto sheets = xlsx_workbook_reader::read(bytes);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].name, QStringLiteral("Summary"));
    // The expected text lacks U+0007: xlsxText removed it before writing.
    QCOMPARE(sheets[0].rows[0][0], QString::fromUtf16(u"R&D <Ltd> \u2013 Prokureurs"));
    QCOMPARE(sheets[1].name, QStringLiteral("Notes"));
    QCOMPARE(sheets[1].rows[0][0], QStringLiteral("Review notes"));
}

void OfficeFilesTest::workbookTextsLongerThanACellHolds()
{
    // 32,766 letters and an emoji (two UTF-16 units) across the limit: the emoji goes whole.
    const QString edge = QString(office::kXlsxCellCharacters - 1, u'a') + QString::fromUtf16(u"\U0001F600");
    // The limit is counted in UTF-16 units. The kept letters plus the emoji's two units would pass
    // it by one, so the emoji is dropped rather than split into a lone surrogate.
    QCOMPARE(QString::fromUtf8(office::xlsxText(edge)).size(), office::kXlsxCellCharacters - 1);
    const QString exact = QString(office::kXlsxCellCharacters, u'b');
    // Text exactly at the limit is kept whole; with ASCII letters, the UTF-8 byte count equals the
    // character count.
    QCOMPARE(office::xlsxText(exact).size(), office::kXlsxCellCharacters);

    // 40,000 letters, over the limit, so the text must be cut for the write below to succeed.
    const QString longer = QString(40000, u'c');
    const QByteArray bytes = office::writeWorkbook([&](lxw_workbook *book) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Notes");
        QCOMPARE(worksheet_write_string(sheet, 0, 0, office::xlsxText(longer).constData(), nullptr), LXW_NO_ERROR);
    });
    const auto sheets = xlsx_workbook_reader::read(bytes);
    // The reader gets back the first kXlsxCellCharacters letters.
    QCOMPARE(sheets[0].rows[0][0], longer.left(office::kXlsxCellCharacters));
}

void OfficeFilesTest::workbookFailuresLeaveNothingBehind()
{
    // A temporary folder of this test's own: other programs write workbooks into the shared one
    // at the same time.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // qgetenv gives a null array when the variable is unset, so the guard can tell unset from
    // empty and restore either state.
    const QByteArray sharedTemp = qgetenv("TMPDIR");
    // Declared after the folder, so it runs first on scope exit, and also when a QVERIFY returns
    // early.
    const auto restore = qScopeGuard([&] {
        if (sharedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", sharedTemp);
    });
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    // On Unix, QDir::tempPath follows TMPDIR. This check shows the override took effect before
    // anything is listed.
    QCOMPARE(QDir::tempPath(), QDir::cleanPath(folder.path()));
    // Names with this prefix count as temporary files left behind by writeWorkbook.
    const QStringList before = QDir::temp().entryList({QStringLiteral("kestova-xlsx-*")}, QDir::AllEntries);
    QVERIFY(before.isEmpty());
    // A failure of the caller's own passes through unchanged.
    const QString own = testing::failureText([] {
        // The callback throws after adding a sheet; writeWorkbook must let that error through with
        // the same text.
        office::writeWorkbook([](lxw_workbook *book) {
            workbook_add_worksheet(book, "Summary");
            throw failures::StateError(QStringLiteral("The Excel workbook could not be generated."));
        });
    });
    QCOMPARE(own, QStringLiteral("Bad state: The Excel workbook could not be generated."));
    // The listing still matches the empty one taken before, so the failed write left no temporary
    // file.
    QCOMPARE(QDir::temp().entryList({QStringLiteral("kestova-xlsx-*")}, QDir::AllEntries), before);
}

// Builds a main with a non-GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(OfficeFilesTest)
#include "tst_office_files.moc"
