#pragma once

// ui::AccountField: the account number field of the posting-style screens, and with bind() the
// kit's one account picker. A labelled line edit with a small ring at its right end while a
// search runs; under it the search results (account number in bold over the parties or the
// name, at most resultsMaxHeight tall, scrolling beyond that) and, when an account has been
// picked, the picked-account line (a check mark, the account number and the parties, tinted by
// tone).
//
// Bound to a search (core/clients/account_search.h) the field is a picker: typing searches (an
// empty field forgets the user's last account), the field shows the search's ring and answers,
// and a pick (a click or Enter on a result, Enter in the field on its only result when asked, or
// a restore search that found the user's last account) shows the account picked, notes it as the
// last account and is announced with chosen(); a restored account keeps the text restored unless
// the binding takes it as a pick. The page only decides what a pick means:
//
//   m_debit = new ui::AccountField(QStringLiteral("debitAccount"), QStringLiteral("Debit Account"), this);
//   m_debit->setTone(ui::AccountField::Tone::Debit);
//   m_debit->bind(new AccountSearch(userId, {.limit = 10}, this), {.closeResultsAfterFocusLossMs = 150});
//   connect(m_debit, &ui::AccountField::chosen, this, &Page::_selectDebit);   // the account picked
//   connect(m_debit, &ui::AccountField::edited, this, &Page::_onDebitChanged); // typing (the pick is gone)
//   m_debit->restoreLastAccount();    // at opening: the user's last account, looked up again
//   ...
//   m_debit->restore(LastAccount::current(userId));  // Clear: the last account again
//   m_debit->choose(client);                         // picks as the user would (chosen follows)
//
// Unbound, the field only shows: the page sets results, the ring and the picked account and
// reacts to picked() (a click or Enter on a result).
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
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AccountSearch;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;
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
        // What a result row shows under the account number.
        enum class Detail {
            Parties, // the client's parties ("par1 // par2")
            Name,    // the account's name (a search whose source reads names)
        };
        // A page's own second line of a result row, in place of `detail` when set.
        using Describe = std::function<QString(const Client &)>;
        Label label = Label::Caption;
        QString icon; // Caption: a symbol before the caption (empty for none) in iconTone
        IconTone iconTone = IconTone::Muted;
        Rows rows = Rows::Compact;
        Detail detail = Detail::Parties;
        int rowHeight = 44;
        Picked picked = Picked::OneLine;
        QString changeText; // TwoLines: the button's tooltip and accessible name
        Describe describe;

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
    ~AccountField() override;

    // Who picked the account a bound field announces.
    enum class Pick { User, Restored };
    Q_ENUM(Pick)

    // What a bound field does beyond showing its search.
    struct Binding {
        // Emptying the field forgets the user's last account.
        bool forgetsWhenEmptied = true;
        // Enter in the field while the search lists exactly one account picks it.
        bool enterPicksOnlyResult = false;
        // The results close this long after the focus left the field and its results; -1: never.
        int closeResultsAfterFocusLossMs = -1;
        // A restored account is taken as a pick: the field shows its own account number and it
        // is noted again as the last account. Otherwise the field keeps the text it restored.
        bool restoredAsPick = false;
    };
    // Makes the field a picker of the search's accounts (see above); the field does not own it.
    void bind(AccountSearch *search, Binding binding);
    void bind(AccountSearch *search) { bind(search, Binding()); }
    AccountSearch *search() const;
    // Picks the account as the user would: the search stops, the field shows the account picked,
    // the account becomes the user's last account, and chosen() follows.
    void choose(const Client &client, Pick by = Pick::User);
    // Drops the search, its results and the picked account; the field shows text.
    void clear(const QString &text = QString());
    // The field shows text and, when it is not empty, a restore search looks it up at once (the
    // user's last account comes back picked when the answer holds it exactly).
    void restore(const QString &text);
    // At opening: reads the user's last account and restores it while the field is still empty.
    void restoreLastAccount();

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
    // A click or Enter on a result (a bound field then picks it and emits chosen).
    void picked(const Client &client);
    // A bound field picked an account: by the user or choose() (Pick::User), or by a restore
    // search that found the user's last account (Pick::Restored).
    void chosen(const Client &client, ui::AccountField::Pick by);
    void focusLost();
    void changeRequested(); // the two-line picked panel's button

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void showSearch();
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
    QPointer<AccountSearch> m_search;
    Binding m_binding;
    QTimer *m_closeTimer = nullptr;
};

} // namespace ui
