#pragma once

#include "mrz/mrz_layout.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// Synthetic passport pictures for the OCR benchmark and tests: a made-up data page with the MRZ of a
// random but valid identity printed in OCR-B, photographed with chosen distortions.

struct PassportDistortion
{
    double pxPerMm = 10; // resolution of the data page in the picture
    double rotationDeg = 0; // in-plane rotation of the page
    bool upsideDown = false;
    double perspective = 0; // corner jitter, as a share of the page size
    double blurSigma = 0; // Gaussian blur, in pixels
    double noiseSigma = 0; // Gaussian noise, in grey levels
    double lightFalloff = 0; // 0 even light .. 0.5 strong gradient
    int jpegQuality = 95; // -1: keep lossless (PNG)

    // Phone-photo conditions (all off by default).
    double keystone = 0; // perspective: one page edge shorter than the other, share of its length
    double glare = 0; // 0 none .. 1 white at the centre of the spot
    double glareRadiusMm = 0;
    QPointF glareCentreMm; // on the page, millimetres from its top left corner
    double shadow = 0; // darkening at the shadowed side, 0 .. 1
    double securityLines = 0; // darkness of thin wavy lines printed across the zone, 0 none .. 1
    double printWeightMm = 0; // stroke added to (>0) or taken from (<0) the glyphs
    double frameShare = 0; // 0: a small margin; else the page's share of the picture width
};

struct GeneratedPassport
{
    mrz::MrzFormat format = mrz::MrzFormat::TD3;
    QStringList mrzLines;
    // The eight fields a reader must give back, as kelmor-ocr writes them.
    QString country, lastName, name, docNumber, nationality, birthDate, expDate, sex;
    QImage image;
};

// The same seed always gives the same identity. The caller picks the format and distortion.
GeneratedPassport generatePassport(quint32 seed, mrz::MrzFormat format, const PassportDistortion &distortion);

// The same page with the zone given line by line (its fields are read from it whatever its check
// digits say).
GeneratedPassport generatePassportWithZone(
    quint32 seed, mrz::MrzFormat format, const PassportDistortion &distortion, const QStringList &zone);
// The zone of the seed's identity with another document number, of any length: longer than nine
// characters, TD1 and TD2 continue it in the optional data.
QStringList mrzLinesWithNumber(quint32 seed, mrz::MrzFormat format, const QString &number);

// A random distortion within the benchmark's ranges.
PassportDistortion randomDistortion(quint32 seed);
// A random phone-photo distortion: 4-8 px/mm, tilt up to 20 degrees and upside down, keystone up to
// 10%, defocus up to 1.5 px, glare, shadow, security print over the zone, heavier or lighter print,
// JPEG quality 25-60 and sensor noise, in any mix.
PassportDistortion randomHardDistortion(quint32 seed, mrz::MrzFormat format);
// One line naming the distortion's conditions ("tilt=12.3 pxmm=5.1 ..."), for the truth table.
QString describeDistortion(const PassportDistortion &distortion);

// A random format: mostly TD3, some TD1 and TD2.
mrz::MrzFormat randomFormat(quint32 seed);

// Encodes the picture as the distortion says (JPEG of its quality, or PNG; HEIC when the path ends
// in .heic) and writes it.
bool savePassportImage(
    const GeneratedPassport &passport, const PassportDistortion &distortion, const QString &path);

// A page of the same look without any MRZ.
QImage generatePageWithoutMrz(quint32 seed, double pxPerMm);
