#pragma once

#include <QString>
#include <chrono>
#include <exception>
#include <string>

namespace failures {

// Base of every failure the application raises. what() is the bare message; displayText()
// is the form a screen shows ("Exception: msg", "Bad state: msg", ...).
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const char *what() const noexcept override { return m_utf8.c_str(); }
    const QString &message() const { return m_message; }
    virtual QString displayText() const { return m_message; }

private:
    QString m_message;
    std::string m_utf8;
};

// A plain exception: "Exception: msg".
class Exception : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("Exception: ") + message(); }
};

// A failure of state: "Bad state: msg".
class StateError : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("Bad state: ") + message(); }
};

// A wrong argument: "Invalid argument(s): msg".
class ArgumentError : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("Invalid argument(s): ") + message(); }
};

// Text that could not be read (JSON, numbers): "FormatException: msg".
class FormatError : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("FormatException: ") + message(); }
};

// A value of the wrong kind where a certain kind was required: "TypeError: msg".
class TypeError : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("TypeError: ") + message(); }
};

// A document the PDF engine could not open: "PdfException: msg".
class PdfFailure : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("PdfException: ") + message(); }
};

// A request that did not end within its time limit.
class TimeoutFailure : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("TimeoutException: ") + message(); }
};

// Work awaited for at most a given time that did not end within it: "TimeoutException after
// 0:00:45.000000: Future not completed" for 45 seconds.
class TimeLimitExceeded : public AppError {
public:
    explicit TimeLimitExceeded(std::chrono::milliseconds limit,
                               QString message = QStringLiteral("Future not completed"))
        : AppError(std::move(message)), m_limit(limit)
    {
    }
    std::chrono::milliseconds limit() const { return m_limit; }
    QString displayText() const override;

    // A duration as hours:minutes:seconds.microseconds ("0:00:45.000000").
    static QString durationText(std::chrono::milliseconds duration);

private:
    std::chrono::milliseconds m_limit;
};

// A file that could not be read or written: "FileSystemException: msg".
class FileSystemError : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("FileSystemException: ") + message(); }
};

// A failure of the HTTP client itself (host not found, connection refused, TLS, reset).
class NetworkFailure : public AppError {
public:
    using AppError::AppError;
    QString displayText() const override { return QStringLiteral("ClientException: ") + message(); }
};

// The display text of any exception caught by a screen.
QString displayText(const std::exception &e);

// The display text with one leading "Exception: " removed, as several pages show it.
QString withoutExceptionPrefix(const QString &text);

} // namespace failures
