#pragma once

// ui::PageBar: the paging bar of a paged list, centred under a thin top border. The numbers are
// the ones the screen or the server answered; the bar only asks for a page (pageRequested) and
// never changes them itself.
//
//   auto *bar = new ui::PageBar(QStringLiteral(" transactions"), this);
//   connect(bar, &ui::PageBar::pageRequested, this, [this](qint64 page) { _loadReport(page); });
//   bar->setPages(report.page, report.totalPages, report.totalRows);
//   bar->setBusy(loading);                                // every button off while a page loads
//
// Its form says what it writes and which buttons it has. The default: "First page", "Previous
// page", "Page p of n", "Next page", "Last page" and the row count ("120 transactions"); compact,
// "p / n" and smaller buttons. The other forms:
//
//   bar->setForm({.text = ui::PageBar::Text::PageAndRange, .firstAndLast = false,
//                 .previousText = u"Back"_s, .nextText = u"Next"_s, .pageSize = 50});
//       // Back  "Page 3 of 3  •  101–120 of 120 transactions"  Next
//   bar->setForm({.text = ui::PageBar::Text::Range, .numbers = ui::PageBar::Numbers::Window,
//                 .rangeDash = u"-"_s, .pageSize = 50});      // with an empty count suffix
//       // "101-120 of 120"  First  Previous  3 4 [5] 6 7  Next  Last
//   bar->setForm({.text = ui::PageBar::Text::Page, .firstAndLast = false});
//       // Previous  "Page 2 of 3"  Next
//
// The range is rows (p - 1) x pageSize + 1 to p x pageSize capped at the row count, and 0 to 0
// without rows. The numbered buttons are pages p - 2 to p + 2 within 1 to n; the current one is
// drawn filled and does nothing. First and Previous are off when p < 2, Next and Last when
// p >= n, and every button while busy.

#include <QFrame>
#include <QList>

class QLabel;
class QHBoxLayout;
class QToolButton;

namespace ui {

class PageBar : public QFrame {
    Q_OBJECT
public:
    enum class Text {
        PageAndCount, // "Page p of n" between the buttons, the row count after them
        Page,         // "Page p of n" between the buttons
        PageAndRange, // "Page p of n  •  a–b of r" and the count suffix, between the buttons
        Range,        // "a–b of r" and the count suffix, before the buttons
    };
    enum class Numbers {
        None,
        Window,  // buttons for the pages p - 2 to p + 2
        Current, // the current page's number between Previous and Next
    };
    struct Form {
        Text text = Text::PageAndCount;
        bool firstAndLast = true; // "First page" and "Last page" beside Previous and Next
        Numbers numbers = Numbers::None;
        QString previousText; // a word beside the previous arrow ("Back"); empty: the arrow alone
        QString nextText;     // a word before the next arrow ("Next")
        QString rangeDash = QStringLiteral("\u2013");
        qint64 pageSize = 0; // the rows of a full page, for the range
    };

    explicit PageBar(QString countSuffix = QStringLiteral(" rows"), QWidget *parent = nullptr);

    void setForm(const Form &form);
    const Form &form() const { return m_form; }
    void setPages(qint64 page, qint64 pageCount, qint64 rowCount);
    void setBusy(bool busy);
    void setCompact(bool compact);
    void setCountSuffix(const QString &suffix);

    qint64 page() const { return m_page; }
    qint64 pageCount() const { return m_pages; }
    bool isCompact() const { return m_compact; }
    // "Page p of n" ("p / n" compact; with Numbers::Current the number alone).
    QString pageText() const;
    // "120 transactions"
    QString countText() const;
    // "101–120 of 120" and the count suffix.
    QString rangeText() const;
    // What the bar's label shows in its form.
    QString text() const;
    // The numbered pages on the bar (Numbers::Window), in order.
    QList<qint64> pageNumbers() const;

    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }
    // The numbered buttons, in order (objectName "pageNumber"; the current one is checked).
    const QList<QToolButton *> &numberButtons() const { return m_numberButtons; }

signals:
    void pageRequested(qint64 page);

private:
    void refresh();
    void rebuildNumbers();

    Form m_form;
    QString m_suffix;
    qint64 m_page = 0;
    qint64 m_pages = 0;
    qint64 m_rows = 0;
    bool m_busy = false;
    bool m_compact = false;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
    QLabel *m_rangeLabel;
    QLabel *m_pageLabel;
    QLabel *m_countLabel;
    QHBoxLayout *m_numbers;
    QList<QToolButton *> m_numberButtons;
};

} // namespace ui
