#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class EditUserPageState;
class QLineEdit;
class QPushButton;
class QToolButton;

// The firm profile editor: shows the stored profile at once, refreshes it from the server and
// saves the edited fields after the user confirms with the PIN. Pushed on the shell's
// navigation stack; after a successful save it emits saved() and leaves the stack with the
// result true (Navigator::pushForResult), otherwise with no result.
class EditUserPage : public QWidget {
    Q_OBJECT
public:
    EditUserPage(QString userId, QString lawFirm, QWidget *parent = nullptr);
    ~EditUserPage() override;

    const QString &userId() const { return m_userId; }
    const QString &lawFirmValue() const { return m_lawFirm; }
    // The firm name this page hands to screens it opens.
    QString lawFirm() const;

    // Tests and accessibility: the field of a profile key ("fullname", "law_firm", ...).
    QLineEdit *field(const QString &key) const;
    bool isLoading() const;
    bool isSaving() const;
    bool hasDetails() const;
    // The view showing: "progress", "error" or "form".
    QString currentView() const;
    QString errorText() const;
    QString headerTitle() const;
    QString headerUserId() const;
    QToolButton *refreshButton() const;
    QPushButton *saveButton() const;

    // Loads the profile unless a load or a save runs.
    void _loadUser();
    // Asks for the PIN and saves the edited fields unless a load or a save runs.
    QCoro::Task<void> _saveUser();

signals:
    // The profile was saved; the page closes right after (the result true).
    void saved();

private:
    QCoro::Task<void> loadUser();
    QCoro::Task<void> saveUser(QString lawFirmSent, QString pin);

    friend class EditUserPageState;
    QString m_userId;
    QString m_lawFirm;
    EditUserPageState *d;
};
