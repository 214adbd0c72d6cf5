#pragma once

// The five-digit PIN entry of the PIN pages: a row of five dots and an on-screen keypad
// ("1".."9", a blank place, "0", backspace). Digits come only from the keypad.

#include <QHash>
#include <QWidget>

class QPushButton;
class QVariantAnimation;

namespace signin {

class PinDots : public QWidget {
    Q_OBJECT
public:
    explicit PinDots(QWidget *parent = nullptr);
    void setFilled(int count);
    int filled() const { return m_filled; }
    // Every dot gets a red border (a message is showing).
    void setError(bool error);
    bool isError() const { return m_error; }
    QSize sizeHint() const override { return {5 * 32, 24}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_filled = 0;
    bool m_error = false;
    QVariantAnimation *m_fade; // border and fill changes over 150 ms
};

class PinKeypad : public QWidget {
    Q_OBJECT
public:
    explicit PinKeypad(QWidget *parent = nullptr);
    QPushButton *key(const QString &digit) const { return m_keys.value(digit); }
    QPushButton *backspace() const { return m_backspace; }
    void setDigitsEnabled(bool enabled);
    void setBackspaceEnabled(bool enabled);
    // Keys that still show but ignore taps, their digits in light grey.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }

signals:
    void digitPressed(const QString &digit);
    void backspacePressed();

private:
    QHash<QString, QPushButton *> m_keys;
    QPushButton *m_backspace;
    bool m_dimmed = false;
};

} // namespace signin
