#pragma once

#include "core/ui/user_page.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <optional>

namespace ui {
class AppBar;
}

// A page that stands in for a screen still being built: its title, a note that it is not
// available yet, the values it was opened with as "name: value" lines, and the title bar's
// back arrow (the navigator's back action). The arrow shows only while the page is a route
// above the first one of its navigator (not when it stands in for a shell section).
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    using Values = QList<QPair<QString, QString>>;

    PlaceholderPage(QString title, Values values, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    const Values &values() const { return m_values; }
    // The lines as shown ("name: value").
    QStringList lines() const;

    // The "Account number" line of a screen opened with an optional account number.
    static Values accountLine(const std::optional<QString> &accountNumber);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateBackArrow();

    QString m_title;
    Values m_values;
    ui::AppBar *m_bar = nullptr;
};

// A placeholder for a screen built for the signed-in user: opened with the user id and the
// firm name (both text) and, for some screens, one more value. lawFirm() is the firm name
// the screen hands on to the screens it opens.
class UserScreenPlaceholder : public PlaceholderPage, public UserPage {
    Q_OBJECT
public:
    UserScreenPlaceholder(QString className, QString title, QString userId, QString firmName, Values extra = {},
                          QWidget *parent = nullptr);
};
