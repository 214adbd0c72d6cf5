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

#include "core/clients/client.h"
#include "core/ui/icons.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;

namespace ui {

class ProgressRing;
class ClientResultsModel;

class AccountField : public QWidget {
    Q_OBJECT
public:
    enum class Tone { Plain, Debit, Credit };

    // name: the line edit's objectName ("<name>Results" and "<name>Picked" for the rest);
    // icon: a symbol before the label (empty for none) in iconTone.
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

signals:
    void edited(const QString &text);
    void picked(const Client &client);
    void focusLost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateResultsHeight();
    void updatePickedText();
    void placeRing();

    QLineEdit *m_edit;
    ProgressRing *m_ring;
    QListView *m_results;
    ClientResultsModel *m_model;
    QWidget *m_pickedLine;
    QLabel *m_pickedText;
    std::optional<Client> m_picked;
    int m_maxHeight = 180;
    bool m_searching = false;
};

} // namespace ui
