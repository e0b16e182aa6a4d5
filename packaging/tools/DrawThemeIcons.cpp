// Draws the application icon in the sizes a desktop theme wants (hicolor: 16 to 256 pixels) for the
// installed package. The icon's painter code is the one the program's own pictures are drawn with, taken
// in whole so the two can never differ; only its main is set aside.
#define main drawPicturesMain
#include "resources/tools/DrawPictures.cpp"
#undef main

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(".");
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        ok &= size > 0 && icon(size).save(folder.filePath(QString("vello-%1.png").arg(size)));
    }
    return ok ? 0 : 1;
}
