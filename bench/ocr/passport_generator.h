#pragma once

#include "mrz/mrz_layout.h"

#include <QImage>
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

// A random distortion within the benchmark's ranges.
PassportDistortion randomDistortion(quint32 seed);
// A random format: mostly TD3, some TD1 and TD2.
mrz::MrzFormat randomFormat(quint32 seed);

// Encodes the picture as the distortion says (JPEG of its quality, or PNG; HEIC when the path ends
// in .heic) and writes it.
bool savePassportImage(
    const GeneratedPassport &passport, const PassportDistortion &distortion, const QString &path);

// A page of the same look without any MRZ.
QImage generatePageWithoutMrz(quint32 seed, double pxPerMm);
