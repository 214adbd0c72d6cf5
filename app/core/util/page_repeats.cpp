/*
 * Keeps the SHA-256 digest of each page content it is given, and reports a page as repeated when
 * its digest is already held.
 */
#include "core/util/page_repeats.h"

#include <QCryptographicHash>

bool PageRepeats::repeated(QByteArrayView content)
{
    const QByteArray digest = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    if (m_seen.contains(digest))
        return true;
    m_seen.insert(digest);
    return false;
}
