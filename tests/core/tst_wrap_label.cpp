// The kit's label for text that is data (ui::WrapLabel) and the painted cards' wrapped text
// (ui::drawWrappedText): a word longer than the line is broken where the line ends, no
// character is lost or added, the label's minimum width does not grow with its text, its height
// follows its width, and what is selected and copied is the text as written.

#include "core/ui/elided_label.h"
#include "core/ui/wrap_label.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QString pastedLink(int length = 290)
{
    QString link = QStringLiteral("https://docs.firm.example/share/");
    while (link.size() < length)
        link += QStringLiteral("x7Kq9Lm2Zp");
    return link.left(length);
}

// The line's width as drawn: its text without the spaces or line break it ends with.
int inkWidth(const QFontMetrics &metrics, const QString &line)
{
    QString shown = line;
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return metrics.horizontalAdvance(shown);
}

} // namespace

class WrapLabelTest : public QObject {
    Q_OBJECT
private slots:
    void everyLineFitsAndNothingIsLost_data();
    void everyLineFitsAndNothingIsLost();
    void minimumWidthDoesNotGrowWithTheText();
    void selectionCopiesTheTextAsWritten();
    void paintedTextStaysInItsRect();
};

void WrapLabelTest::everyLineFitsAndNothingIsLost_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    const QString sentence =
        QStringLiteral("Serve the notice on ") + QString(120, u'W') + QStringLiteral(" before the hearing");
    const QString address = QStringLiteral("accounts.receivable.department.of.the.litigation.team@"
                                           "johannesburg-office.kestova-attorneys-incorporated.example.co.za");
    for (const int width : {60, 220, 600}) {
        QTest::addRow("pasted link, %d", width) << pastedLink() << width;
        QTest::addRow("long word in a sentence, %d", width) << sentence << width;
        QTest::addRow("e-mail address, %d", width) << address << width;
        QTest::addRow("two paragraphs, %d", width) << QStringLiteral("First line\nSecond, longer line") << width;
    }
}

void WrapLabelTest::everyLineFitsAndNothingIsLost()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    ui::WrapLabel label(text);
    label.setContentsMargins(4, 2, 4, 2);
    QCOMPARE(label.text(), text);
    const QStringList lines = label.linesAt(width);
    QCOMPARE(lines.join(QString()), text);
    const QFontMetrics metrics(label.font());
    for (const QString &line : lines)
        QVERIFY2(inkWidth(metrics, line) <= width - 8, qPrintable(line));
    // As many lines as it takes, and each line's height in the label's.
    QVERIFY(label.heightForWidth(width) >= int(lines.size()) * metrics.height());
    QVERIFY(label.heightForWidth(width) <= int(lines.size()) * metrics.lineSpacing() + 4 + 2);
    QVERIFY(label.heightForWidth(width) >= label.heightForWidth(width * 2));
    // Laid out at that width, the label is as high as its lines.
    label.resize(width, label.heightForWidth(width));
    QCOMPARE(label.linesAt(label.width()), lines);
}

void WrapLabelTest::minimumWidthDoesNotGrowWithTheText()
{
    ui::WrapLabel shortWord(QStringLiteral("Yes"));
    ui::WrapLabel link(pastedLink());
    ui::WrapLabel longerLink(pastedLink(2000));
    const int character = QFontMetrics(link.font()).averageCharWidth();
    // A short word is never broken; a long one may be, from about twelve characters.
    QVERIFY(shortWord.minimumSizeHint().width() >=
            QFontMetrics(shortWord.font()).horizontalAdvance(QStringLiteral("Yes")));
    QVERIFY(link.minimumSizeHint().width() <= 14 * character);
    QCOMPARE(longerLink.minimumSizeHint().width(), link.minimumSizeHint().width());
    QVERIFY(link.sizeHint().width() <= 82 * character);
    QCOMPARE(longerLink.sizeHint().width(), link.sizeHint().width());
}

void WrapLabelTest::selectionCopiesTheTextAsWritten()
{
    QWidget window;
    const QString text = QStringLiteral("See ") + pastedLink() + QStringLiteral("\nand call back");
    auto *label = new ui::WrapLabel(text, &window);
    label->setSelectable(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(10, 10, 200, label->heightForWidth(200));
    window.resize(220, label->height() + 20);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(label->linesAt(200).size() > 3);

    // Dragged from before the first character to past the last, across every wrapped line.
    const QPoint start(1, 2);
    const QPoint end(label->width() - 1, label->height() - 1);
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, end, label->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(label->selectedText(), text);
    QVERIFY(label->hasFocus());
    QApplication::clipboard()->clear();
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);

    // A double click takes the word; Ctrl+A everything; a new text drops the selection.
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, start + QPoint(2, 0));
    QCOMPARE(label->selectedText(), QStringLiteral("See"));
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(label->selectedText(), text);
    label->setText(QStringLiteral("Another text"));
    QCOMPARE(label->selectedText(), QString());
}

void WrapLabelTest::paintedTextStaysInItsRect()
{
    QImage image(400, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const QRect rect(10, 10, 150, 100);
    const int spacing = QFontMetrics(painter.font()).lineSpacing();
    const int height = ui::drawWrappedText(&painter, rect, pastedLink(), 3);
    painter.end();
    QCOMPARE(height, 3 * spacing);
    bool inked = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool ink = image.pixel(x, y) != QColor(Qt::white).rgb();
            inked = inked || ink;
            QVERIFY2(!ink || x <= rect.right(), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(inked);
}

QTEST_MAIN(WrapLabelTest)
#include "tst_wrap_label.moc"
