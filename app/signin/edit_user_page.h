#pragma once

#include <QString>
#include <QWidget>

class EditUserPageState;

// The firm profile editor: shows the stored profile at once, refreshes it from the server and
// saves the edited fields after the user confirms with the PIN. Pushed on the shell's
// navigation stack; after a successful save it emits saved() and leaves the stack. The shell
// learns that the page has gone from the navigator (or from QObject::destroyed).
class EditUserPage : public QWidget {
    Q_OBJECT
public:
    EditUserPage(QString userId, QString lawFirm, QWidget *parent = nullptr);
    ~EditUserPage() override;

    const QString &userId() const { return m_userId; }
    const QString &lawFirmValue() const { return m_lawFirm; }
    // The firm name this page hands to screens it opens.
    QString lawFirm() const;

signals:
    // The profile was saved; the page closes right after (the result true).
    void saved();

private:
    friend class EditUserPageState;
    QString m_userId;
    QString m_lawFirm;
    EditUserPageState *m_state = nullptr;
};
