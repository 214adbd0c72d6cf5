#pragma once

// ui::AccountField: the account number field of the posting-style screens. A labelled line edit
// with a small ring at its right end while a search runs; under it the search results (account
// number in bold over the parties, at most resultsMaxHeight tall, scrolling beyond that) and,
// when an account has been picked, the picked-account line (a check mark, the account number
// and the parties, tinted by tone). The field only shows: the page runs the search
// (core/clients/account_search.h) and decides what a pick means.
//
//   m_debit = new ui::AccountField(QStringLiteral("debitAccount"), QStringLiteral("Debit Account"), this);
//   m_debit->setTone(ui::AccountField::Tone::Debit);
//   connect(m_debit, &ui::AccountField::edited, this, &Page::_onDebitChanged);   // typing only
//   connect(m_debit, &ui::AccountField::picked, this, &Page::_selectDebit);      // click or Enter
//   connect(m_search, &AccountSearch::changed, this, [this] { m_debit->setResults(m_search->results()); });
//
// Keyboard: Down in the field goes to the results, Enter picks the current result, Up from the
// first result goes back to the field. focusLost() is emitted when the focus leaves both the
// field and its results.
//
// The form (label, result rows, picked line) is chosen at construction; the default is the
// compact form above. The entry card's form:
//
//   m_account = new ui::AccountField(QStringLiteral("account"), QStringLiteral("Account number"),
//                                    ui::AccountField::Form::entryCard(QStringLiteral("Change account")), this);
//   connect(m_account, &ui::AccountField::changeRequested, this, &Page::changeAccount);

#include "core/clients/client.h"
#include "core/ui/icons.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace ui {

class ElidedLabel;
class ProgressRing;
class ClientResultsModel;

class AccountField : public QWidget {
    Q_OBJECT
public:
    enum class Tone { Plain, Debit, Credit };

    struct Form {
        enum class Label {
            Caption,  // the caption (after the icon) over a 40 px edit with the ring inside it
            FieldBox, // a form field's label (ui::FieldBox) over a 36 px edit with the ring beside
                      // it; the field keeps to the top of a taller space
        };
        enum class Rows {
            Compact, // the number in bold over the parties in a smaller type, the current row tinted
            Signed,  // a person sign before and a chevron after the number in bold over the parties,
                     // a rule between rows, the parties as the row's tooltip
        };
        enum class Picked {
            OneLine,  // a check mark, then the number and the parties on one line
            TwoLines, // a check mark, the number in bold over the parties (one line, cut) and a
                      // close button (changeText) that emits changeRequested()
        };
        Label label = Label::Caption;
        QString icon; // Caption: a symbol before the caption (empty for none) in iconTone
        IconTone iconTone = IconTone::Muted;
        Rows rows = Rows::Compact;
        int rowHeight = 44;
        Picked picked = Picked::OneLine;
        QString changeText; // TwoLines: the button's tooltip and accessible name

        // The entry card's form: the form label, 48 px rows with signs, the picked account on
        // two lines with its change button.
        static Form entryCard(const QString &changeText)
        {
            return {.label = Label::FieldBox,
                    .rows = Rows::Signed,
                    .rowHeight = 48,
                    .picked = Picked::TwoLines,
                    .changeText = changeText};
        }
    };

    // name: the line edit's objectName; the other parts are "<name>Results", "<name>Picked",
    // "<name>PickedText" (one line), "<name>PickedNumber", "<name>PickedParties" and
    // "<name>Change" (two lines).
    AccountField(const QString &name, const QString &label, const Form &form, QWidget *parent = nullptr);
    // The compact form with an icon (empty for none) in iconTone before the caption.
    AccountField(const QString &name, const QString &label, QWidget *parent = nullptr, const QString &icon = QString(),
                 IconTone iconTone = IconTone::Muted);

    QLineEdit *edit() const { return m_edit; }
    QListView *resultsView() const { return m_results; }
    QString text() const;
    // Sets the text as the page's own doing (no edited signal).
    void setText(const QString &text);

    void setResults(QList<Client> results);
    const QList<Client> &results() const;
    void setSearching(bool searching);
    bool isSearching() const { return m_searching; }
    void setPicked(std::optional<Client> client);
    const std::optional<Client> &pickedClient() const { return m_picked; }
    // The picked line's text ("P0001  Nkosi // Dube"); empty while none is picked.
    QString pickedText() const;

    void setResultsMaxHeight(int pixels);
    void setTone(Tone tone);
    void setPlaceholderText(const QString &text);
    // Two lines: whether the change button can be pressed.
    void setChangeEnabled(bool enabled);

signals:
    void edited(const QString &text);
    void picked(const Client &client);
    void focusLost();
    void changeRequested(); // the two-line picked panel's button

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateResultsHeight();
    void updatePickedText();
    void placeRing();
    void buildCaption(const QString &label, const QString &icon, IconTone iconTone);
    void buildFieldBox(const QString &label);
    void buildPickedLine(const QString &name);
    void buildPickedPanel(const QString &name, const QString &changeText);

    Form m_form;
    QLineEdit *m_edit = nullptr;
    ProgressRing *m_ring = nullptr;
    QListView *m_results = nullptr;
    ClientResultsModel *m_model = nullptr;
    QWidget *m_pickedLine = nullptr;
    QLabel *m_pickedText = nullptr;   // one line
    QLabel *m_pickedNumber = nullptr; // two lines
    ElidedLabel *m_pickedParties = nullptr;
    QToolButton *m_change = nullptr;
    std::optional<Client> m_picked;
    int m_maxHeight = 180;
    bool m_searching = false;
};

} // namespace ui
