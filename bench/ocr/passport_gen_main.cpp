// kelmor-passport-gen: writes a set of synthetic passport pictures and a truth table.
//
//   kelmor-passport-gen --out DIR [--count N] [--seed S] [--format td1|td2|td3]
//                       [--clean] [--rotate DEG] [--blur SIGMA] [--px-per-mm N] [--perspective S]
//                       [--noise SIGMA] [--light S] [--quality Q] [--upside-down] [--png|--heic]
//                       [--no-mrz] [--hard]
//
// Without --format the formats are mixed (mostly TD3); without --clean each picture gets a random
// distortion; --hard gives phone photos instead (tilt to 20 degrees, 4-8 px/mm, keystone, glare,
// shadow, security print, print weight, JPEG 25-60). truth.tsv holds one line per picture: file, then
// Country, LastName, Name, DocNumber, Nationality, BirthDate, ExpDate, Sex, then the MRZ lines joined by "|",
// then the distortion's conditions and the picture's seed (seed=N).

#include "passport_generator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({{"out", "Output folder.", "dir"}, {"count", "Number of pictures.", "n", "200"},
        {"seed", "First seed.", "s", "1"}, {"format", "td1, td2 or td3.", "f"}, {"clean", "No distortion."},
        {"rotate", "Rotation in degrees.", "deg"}, {"blur", "Blur sigma in pixels.", "sigma"},
        {"px-per-mm", "Resolution.", "n"}, {"perspective", "Corner jitter as a share of the page.", "share"},
        {"noise", "Noise in grey levels.", "sigma"}, {"light", "Light falloff, 0 to 0.5.", "share"},
        {"quality", "JPEG quality.", "q"}, {"upside-down", "Turn the page over."},
        {"png", "Write PNG instead of JPEG."}, {"heic", "Write HEIC instead of JPEG."},
        {"no-mrz", "Pages without an MRZ."}, {"hard", "Phone-photo conditions."}});
    cli.process(app);
    if (!cli.isSet("out")) {
        std::fputs("kelmor-passport-gen: --out is required\n", stderr);
        return 2;
    }
    const QDir out(cli.value("out"));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "kelmor-passport-gen: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    QFile truth(out.filePath("truth.tsv"));
    if (!truth.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "kelmor-passport-gen: cannot write %s\n", qPrintable(truth.fileName()));
        return 1;
    }
    QTextStream ts(&truth);
    const int count = cli.value("count").toInt();
    const quint32 firstSeed = cli.value("seed").toUInt();
    for (int i = 0; i < count; ++i) {
        const quint32 seed = firstSeed + quint32(i);
        mrz::MrzFormat format = randomFormat(seed);
        const QString f = cli.value("format").toLower();
        if (f == "td1")
            format = mrz::MrzFormat::TD1;
        else if (f == "td2")
            format = mrz::MrzFormat::TD2;
        else if (f == "td3")
            format = mrz::MrzFormat::TD3;
        PassportDistortion d = cli.isSet("clean") ? PassportDistortion {}
            : cli.isSet("hard")                   ? randomHardDistortion(seed, format)
                                                  : randomDistortion(seed);
        if (cli.isSet("rotate"))
            d.rotationDeg = cli.value("rotate").toDouble();
        if (cli.isSet("blur"))
            d.blurSigma = cli.value("blur").toDouble();
        if (cli.isSet("px-per-mm"))
            d.pxPerMm = cli.value("px-per-mm").toDouble();
        if (cli.isSet("perspective"))
            d.perspective = cli.value("perspective").toDouble();
        if (cli.isSet("noise"))
            d.noiseSigma = cli.value("noise").toDouble();
        if (cli.isSet("light"))
            d.lightFalloff = cli.value("light").toDouble();
        if (cli.isSet("quality"))
            d.jpegQuality = cli.value("quality").toInt();
        if (cli.isSet("upside-down"))
            d.upsideDown = true;
        if (cli.isSet("png"))
            d.jpegQuality = -1;
        const QString ext = cli.isSet("heic") ? "heic" : d.jpegQuality < 0 ? "png" : "jpg";
        const QString name = QString("%1.%2").arg(i, 4, 10, QChar(u'0')).arg(ext);
        if (cli.isSet("no-mrz")) {
            GeneratedPassport blank;
            blank.image = generatePageWithoutMrz(seed, d.pxPerMm);
            if (!savePassportImage(blank, d, out.filePath(name)))
                return 1;
            ts << name << "\n";
            continue;
        }
        const GeneratedPassport p = generatePassport(seed, format, d);
        if (!savePassportImage(p, d, out.filePath(name))) {
            std::fprintf(stderr, "kelmor-passport-gen: cannot write %s\n", qPrintable(name));
            return 1;
        }
        ts << name << '\t' << p.country << '\t' << p.lastName << '\t' << p.name << '\t' << p.docNumber << '\t'
           << p.nationality << '\t' << p.birthDate << '\t' << p.expDate << '\t' << p.sex << '\t'
           << p.mrzLines.join('|') << '\t' << describeDistortion(d) << " seed=" << seed << "\n";
    }
    return 0;
}
