/*
 * Shared helpers for posting screen tests. JSON builders shape client search pages. Backend
 * installs the bank list route and a handler on the fixture server. Host puts a screen on a
 * navigator in a shown window and drives its controls by object name. The handler looks up the
 * hash tables each time it answers, so a test can change clients or delays after install. Host
 * searches only under the screen, so controls must carry the names the screen gives them.
 */
#pragma once

// A posting-style screen on a navigator in a window, the fixture's client search and bank
// account list, and finding the screen's controls by name.

#include "test_env.h"

#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/record_table.h"
#include "posting/posting_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace posting_test {

using Reply = FixtureServer::Reply;

inline QString clientsPath()
{
    return QStringLiteral("/api/clients.php");
}
inline QString bankListPath()
{
    return QStringLiteral("/api/get_bank_accounts.php");
}

inline QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}

inline ordered_json client(const char *acno, const char *par1 = "Smith J", const char *par2 = "Jones")
{
    return {{"id", 1}, {"acno", acno}, {"par1", par1}, {"par2", par2}};
}

inline ordered_json page(const ordered_json &clients)
{
    // The pagination reports the number of clients as the total and a single page.
    return {{"success", true}, {"data", clients}, {"pagination", {{"total", clients.size()}, {"total_pages", 1}}}};
}

// Answers the client search with the clients given for each search text (none: an empty page),
// delayed by delays[text] ms; the bank list answers with no accounts.
struct Backend {
    QHash<QString, ordered_json> clients;
    QHash<QString, int> delays;
    void install(TestEnv &env)
    {
        env.server().route(bankListPath(), Reply::json({{"success", true}, {"accounts", ordered_json::array()}}));
        // The handler captures this, so the Backend must outlive every request the server answers.
        env.server().setHandler([this](const FixtureServer::Request &r) {
            // The bank list has its own route; any other path that is not the client search gets a
            // 404 with success false.
            if (r.path != clientsPath())
                return Reply::json({{"success", false}}, 404);
            const QString q = r.query(QStringLiteral("search"));
            // A search text with no entry gets an empty page instead of an error.
            Reply reply = Reply::json(page(clients.value(q, ordered_json::array())));
            // Per-text delays let a test make an earlier search answer later: with delays["S"] =
            // 500, a search for S is answered half a second late.
            reply.delayMs = delays.value(q, 0);
            return reply;
        });
    }
};

struct Host {
    QWidget window;
    Navigator *nav = nullptr;
    PostingScreen *screen = nullptr;

    explicit Host(PostingScreen *s, int width = 1280, int height = 720)
    {
        window.resize(width, height);
        auto *layout = new QVBoxLayout(&window);
        // Zero margins let the navigator fill the window.
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(new QLabel(QStringLiteral("home")), &window);
        layout->addWidget(nav);
        screen = s;
        // The screen is pushed over the home label, so it is the page on show.
        nav->push(s);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    template <typename T = QWidget> T *find(const char *name) const
    {
        return screen->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    QString message() const { return ui::currentMessage(screen); }
    QListView *results() const { return find<QListView>("accountResults"); }
    // The queue's rows (the table kit's view).
    QTableView *table() const
    {
        // The queue may be the table kit, whose inner view is returned, or a plain table with the
        // same name.
        if (auto *kit = find<ui::RecordTable>("queueTable"))
            return kit->view();
        return find<QTableView>("queueTable");
    }

    void type(const char *name, const QString &text) const
    {
        QLineEdit *e = edit(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void typeAccount(const QString &text) const
    {
        QLineEdit *e = edit("account");
        e->setFocus();
        e->selectAll();
        // keyClicks with empty text types nothing, so clearing the selected text takes a
        // Backspace.
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, text);
    }
    // Searches for the account, waits for the list and picks its first row.
    void pick(const QString &acno) const
    {
        typeAccount(acno);
        // The list is filled by an asynchronous search, so the test waits until it is visible and
        // has at least one row.
        QTRY_VERIFY(results()->isVisible() && results()->model()->rowCount() > 0);
        const QModelIndex first = results()->model()->index(0, 0);
        // The click lands at the centre of the first row, in the viewport's coordinates.
        QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, results()->visualRect(first).center());
        QTRY_VERIFY(find<QWidget>("accountPicked")->isVisible());
    }
    // Fills the form and saves one entry.
    void saveEntry(const QString &receipt, const QString &amount) const
    {
        type("receiptNo", receipt);
        type("amount", amount);
        QTest::mouseClick(button("saveButton"), Qt::LeftButton);
    }
    // Reads a cell's display text through the table's model.
    QString cell(int row, int column) const { return table()->model()->index(row, column).data().toString(); }
};

} // namespace posting_test
