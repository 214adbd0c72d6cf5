#pragma once

// Helpers shared by the fee and journal screen tests: a window with a navigation stack holding
// the screen under test, a client search backend answering from a fixed list of accounts, and
// the open dialogs.

#include "fixture_server.h"

#include "core/ui/confirm_dialog.h"
#include "core/ui/navigator.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace fees_test {

// A window whose navigation stack holds a blank home page with the screen under test above it.
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *nav = nullptr;

    explicit Host(QWidget *page, QSize size = QSize(1280, 720))
    {
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(new QWidget, window.get());
        layout->addWidget(nav);
        nav->push(page);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the test window was not shown");
    }
    template <typename T> T *top() const { return qobject_cast<T *>(nav->top()); }
};

// One account as clients.php sends it.
inline ordered_json client(const char *acno, const char *par1 = "", const char *par2 = "")
{
    return {{"id", 1}, {"acno", acno}, {"par1", par1}, {"par2", par2}};
}

inline FixtureServer::Reply clientPage(const ordered_json &data)
{
    return FixtureServer::Reply::json(
        {{"success", true}, {"pagination", {{"page", 1}, {"total", data.size()}, {"total_pages", 1}}}, {"data", data}});
}

// Answers clients.php with the accounts whose number contains the search text (any case),
// after delayMs; other paths get 404.
inline FixtureServer::Handler clientsBackend(ordered_json accounts, int delayMs = 0)
{
    return [accounts, delayMs](const FixtureServer::Request &r) {
        if (!r.path.endsWith(QLatin1String("/clients.php")))
            return FixtureServer::Reply::text("not found", 404);
        const QString search = r.query(QStringLiteral("search")).toUpper();
        ordered_json data = ordered_json::array();
        for (const ordered_json &a : accounts)
            if (QString::fromStdString(a["acno"].get<std::string>()).toUpper().contains(search))
                data.push_back(a);
        FixtureServer::Reply reply = clientPage(data);
        reply.delayMs = delayMs;
        return reply;
    };
}

// The search texts sent to clients.php so far.
inline QStringList searches(const FixtureServer &server)
{
    QStringList out;
    for (const FixtureServer::Request &r : server.requestsTo(QStringLiteral("/api/clients.php")))
        out << r.query(QStringLiteral("search"));
    return out;
}

// Types text into a line edit as a user does (each key an edit).
inline void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

inline void clearByTyping(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// The visible modal dialog with that object name, if any.
inline QDialog *dialogNamed(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
            return d;
    return nullptr;
}

} // namespace fees_test
