#pragma once

// The native services the host program registers for the application. This header is shared
// by both deliverables and holds only interfaces and the registry, so neither side needs the
// other's code to use it. The host owns every service object; the application never frees one.

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Version of the interfaces below and of the entry contract; bumped on every change of either.
inline constexpr int kAbiVersion = 3;

enum class ServiceKind {
    FileSelection,
    SecureStorage,
    BiometricAuthentication,
    PdfRendering,
    Printing,
    Sharing,
    UrlLaunching,
    MotionPreference,
};

// Save and open dialogs. An empty result means the user cancelled.
class FileSelection {
public:
    virtual ~FileSelection() = default;
    virtual QCoro::Task<QString> saveLocation(QString title, QString suggestedName, QStringList nameFilters) = 0;
    virtual QCoro::Task<QString> openFile(QString title, QStringList nameFilters) = 0;
};

// The operating system's key store. Every operation throws on failure.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // std::nullopt when there is no entry under the key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

enum class BiometricResult { Authenticated, Failed, Cancelled, Unavailable };

class BiometricAuthentication {
public:
    virtual ~BiometricAuthentication() = default;
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<BiometricResult> authenticate(QString reason) = 0;
};

class PdfRendering {
public:
    virtual ~PdfRendering() = default;
    // Number of pages, or -1 when the file cannot be read as a PDF.
    virtual QCoro::Task<int> pageCount(QString path) = 0;
    // A page rendered at the given resolution; a null image on failure.
    virtual QCoro::Task<QImage> renderPage(QString path, int pageIndex, int dpi) = 0;
};

// The orientation of a document's pages, which the print dialog starts on; `any` leaves the
// printer's own.
enum class PageOrientation { any, portrait, landscape };

class Printing {
public:
    virtual ~Printing() = default;
    // Prints a PDF file: true when it was printed, false when the user cancelled the print
    // dialog. The print dialog starts on the orientation given (the one the document was laid
    // out in). When it could not print (the file unreadable, printing unavailable, the pages not
    // painted) it throws a std::exception whose what() is the reason in UTF-8, so that the
    // screen can say so: a cancel says nothing, a failure is never silent.
    virtual QCoro::Task<bool> printPdf(QString path, QString jobName, PageOrientation orientation) = 0;
};

class Sharing {
public:
    virtual ~Sharing() = default;
    // Offers a file to the platform's share targets; false when nothing was shared.
    virtual QCoro::Task<bool> shareFile(QString path, QString mimeType, QString subject) = 0;
};

class UrlLaunching {
public:
    virtual ~UrlLaunching() = default;
    // Opens a URL or a local file in its default program, never through a command interpreter.
    virtual bool openUrl(QUrl url) = 0;
};

// The system's accessibility setting for motion: when it asks for less, the application's
// animations stand still.
class MotionPreference {
public:
    virtual ~MotionPreference() = default;
    // True when the system asks applications to reduce motion.
    virtual bool reducedMotion() = 0;
    // Called on the UI thread whenever the answer may have changed; one listener, a new one
    // (or none) replaces it.
    virtual void setChangeListener(std::function<void()> changed) = 0;
};

// The services the host registered, in the order it registered them.
struct ServiceRegistry {
    int abiVersion = kAbiVersion;
    std::vector<ServiceKind> registrationOrder;
    FileSelection *fileSelection = nullptr;
    SecureStore *secureStorage = nullptr;
    BiometricAuthentication *biometric = nullptr;
    PdfRendering *pdfRendering = nullptr;
    Printing *printing = nullptr;
    Sharing *sharing = nullptr;
    UrlLaunching *urlLaunching = nullptr;
    MotionPreference *motionPreference = nullptr;

    void add(FileSelection *s)
    {
        fileSelection = s;
        registrationOrder.push_back(ServiceKind::FileSelection);
    }
    void add(SecureStore *s)
    {
        secureStorage = s;
        registrationOrder.push_back(ServiceKind::SecureStorage);
    }
    void add(BiometricAuthentication *s)
    {
        biometric = s;
        registrationOrder.push_back(ServiceKind::BiometricAuthentication);
    }
    void add(PdfRendering *s)
    {
        pdfRendering = s;
        registrationOrder.push_back(ServiceKind::PdfRendering);
    }
    void add(Printing *s)
    {
        printing = s;
        registrationOrder.push_back(ServiceKind::Printing);
    }
    void add(Sharing *s)
    {
        sharing = s;
        registrationOrder.push_back(ServiceKind::Sharing);
    }
    void add(UrlLaunching *s)
    {
        urlLaunching = s;
        registrationOrder.push_back(ServiceKind::UrlLaunching);
    }
    void add(MotionPreference *s)
    {
        motionPreference = s;
        registrationOrder.push_back(ServiceKind::MotionPreference);
    }
};

} // namespace platform
