#pragma once

// The pieces of the clients screen: the output buttons, the search bar with its sort menu, the
// compact list's tiles and the client details dialog.

#include "core/clients/client.h"
#include "core/ui/card_list.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

// "Print all results" and "PDF all results", side by side, wrapping when narrow; while the
// register document is built, "Cancel" beside them ends it.
class ClientsOutputBar : public QWidget {
    Q_OBJECT
public:
    explicit ClientsOutputBar(QWidget *parent = nullptr);
    void setEnabledButtons(bool enabled);
    // Shows "Cancel" while a document is built (and gives it the focus when one of the output
    // buttons had it).
    void setBuilding(bool building);
    QPushButton *printButton() const { return m_print; }
    QPushButton *pdfButton() const { return m_pdf; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void printRequested();
    void pdfRequested();
    void cancelRequested();

private:
    QPushButton *m_print;
    QPushButton *m_pdf;
    QPushButton *m_cancel;
};

// The search box ("Search clients...", a clear button while it holds text) and the sort menu
// button ("Sort clients").
class ClientsSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit ClientsSearchBar(QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *sortButton() const { return m_sort; }
    QToolButton *clearButton() const { return m_clear; }
    void setText(const QString &text);
    // The menu's marks follow the register's order.
    void setOrder(const QString &key, const QString &direction);

signals:
    void edited(const QString &text);
    void cleared();
    void sortChosen(const QString &value);

private:
    void rebuildMenu();

    QLineEdit *m_edit;
    QToolButton *m_clear;
    QToolButton *m_sort;
    QString m_key;
    QString m_direction;
};

// A client of the compact list: acno (bold, accent) and the opening date on the first line,
// par1 and par2 under it; the selected one highlighted.
class ClientTilePainter : public ui::CardPainter {
public:
    ClientTilePainter(std::function<const QList<Client> &()> rows, std::function<std::optional<qint64>()> selected);
    int height(int row, int width) const override;
    void paint(QPainter *painter, const QRect &rect, int row) const override;
    bool activates(int) const override { return true; }

private:
    std::function<const QList<Client> &()> m_rows;
    std::function<std::optional<qint64>()> m_selected;
};

// The client details dialog: what the user chose in it.
enum class ClientDetailsChoice { Statement, Enquiry, Edit };
// Opens the details of the client over the anchor's window; none when it was closed.
QCoro::Task<std::optional<ClientDetailsChoice>> showClientDetails(QWidget *anchor, Client client);
