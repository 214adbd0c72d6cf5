#pragma once

// The table of every page the main shell can open: by function key, from the shortcuts menu and
// from the global search. It is built anew on each use with the signed-in user id and firm name,
// which each builder hands to its page.
//
//   for (const PageTarget &t : pageTargets(userId, lawFirm))
//       if (t.key == Qt::Key_F5) navigator->push(t.builder());

#include "core/clients/client.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

struct PageTarget {
    QString title;
    QString keywords; // lower case, separated by blanks
    std::optional<Qt::Key> key;
    std::function<QWidget *()> builder;

    // "F2" ... "F12"; empty without a key.
    QString keyLabel() const;
};

// "F1" ... "F12" for the function keys; empty for anything else.
QString functionKeyLabel(int key);

// The 36 page targets, always in the same order.
QList<PageTarget> pageTargets(QString userId, QString lawFirm);

// The page a client row of the global search opens: the account enquiry for the client's account
// number, or (edit) the client editor with the client.
std::function<QWidget *()> clientPageBuilder(QString userId, QString lawFirm, Client client, bool edit);

// The titles of the targets that the shell shows as its sections instead of pushing them,
// in section order.
const QStringList &sectionTargetTitles();
