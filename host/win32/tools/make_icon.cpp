// Writes the program's Windows icon (one 256 x 256 image, 32 bits per pixel, stored as PNG
// inside the .ico) from the logo: make_icon <logo.png> <out.ico>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>

namespace {
void put16(QByteArray &out, quint16 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 2);
}
void put32(QByteArray &out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 4);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon <logo.png> <out.ico>\n");
        return 2;
    }
    QImage logo(QString::fromLocal8Bit(argv[1]));
    if (logo.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage image =
        logo.convertToFormat(QImage::Format_ARGB32).scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(256, 256, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.drawImage((256 - image.width()) / 2, (256 - image.height()) / 2, image);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");

    QByteArray ico;
    put16(ico, 0);       // reserved
    put16(ico, 1);       // icon
    put16(ico, 1);       // one image
    ico.append(char(0)); // width 256
    ico.append(char(0)); // height 256
    ico.append(char(0)); // no palette
    ico.append(char(0)); // reserved
    put16(ico, 1);       // planes
    put16(ico, 32);      // bits per pixel
    put32(ico, quint32(png.size()));
    put32(ico, 6 + 16); // data follows the directory
    ico.append(png);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
