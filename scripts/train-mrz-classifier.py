#!/usr/bin/python3
"""Trains the passport reader's cell classifier and writes its weights for the build to embed.

Run with Debian's Python (python3-torch, python3-opencv, python3-numpy, python3-pil):

    /usr/bin/python3 scripts/train-mrz-classifier.py [--seed 1] [--lines 36000] [--epochs 8]
        [--pipeline-cells CELLS]...

Lines of random machine-readable-zone glyphs are rendered from the OCR-B font (and, for a share,
from other monospace fonts), put through phone-photo and scan conditions, and cut into cells exactly
as kelmor-ocr cuts them (cut_patch mirrors ocr_service/classify/cell_patch.cpp). Look-alike glyphs
(0/O, 1/I, 8/B, 5/S, 2/Z) are rendered side by side on purpose and their scores are pushed apart
by a margin. Everything follows from the seed: the same seed gives the same weights. Nothing is
downloaded.

--pipeline-cells adds the cells kelmor-ocr's staged reader itself cut from generated photos, with
the placement errors, blur, glare and JPEG they really have; --pipeline-check gives cells cut from
other photos, never trained on: half of them fit the temperature, half check it. Both are written by
kelmor-cell-dump; scripts/make-classifier-cells makes them from seeds. The shipped weights:

    EXTRA_SETS="<the benchmark sets>" scripts/make-classifier-cells /work/ocr-sets/cells
    /usr/bin/python3 scripts/train-mrz-classifier.py --seed 1 --lines 24000 --epochs 5 \
        --pipeline-cells /work/ocr-sets/cells/train-a.cells --pipeline-cells /work/ocr-sets/cells/train-b.cells \
        --pipeline-check /work/ocr-sets/cells/check.cells

Writes ocr_service/classify/cell_classifier.weights (the format cell_network.cpp reads) and prints
accuracy and a reliability table on a validation split made from seeds training never saw.
"""

import argparse
import math
import multiprocessing
import os
import struct
import sys
import time

import cv2
import numpy as np
from PIL import Image, ImageDraw, ImageFont

GLYPHS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ<"
NO_GLYPH = len(GLYPHS)  # blank paper, noise, a box between two glyphs
CLASSES = len(GLYPHS) + 1

# The patch: keep equal to ocr_service/classify/cell_patch.h.
PATCH_W = 16
PATCH_H = 24
PITCH_SPAN = 1.25
HEIGHT_SPAN = 1.5
MAX_SUPERSAMPLING = 4
MIN_CONTRAST = 40.0

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEIGHTS = os.path.join(ROOT, "ocr_service", "classify", "cell_classifier.weights")

OCRB = "/usr/share/fonts/opentype/ocr-b/OCRB.otf"
# Fonts a passport's zone may be printed in or look like: OCR-B cuts first, then plain monospace.
OCRB_LIKE = [OCRB, "/usr/share/fonts/opentype/ocr-b/OCRBS.otf"]
OTHER_MONO = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
    "/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf",
]


def available(paths):
    return [p for p in paths if os.path.exists(p)]


# ---------------------------------------------------------------------------------------------
# The patch, as cell_patch.cpp cuts it (float32 throughout, pixel centres on whole numbers).


def sample_bilinear(img, xs, ys):
    """img float32 HxW; xs, ys float32 arrays of equal shape; clamped as sampleBilinear clamps."""
    h, w = img.shape
    x = np.clip(xs, np.float32(0), np.float32(w - 1)).astype(np.float32)
    y = np.clip(ys, np.float32(0), np.float32(h - 1)).astype(np.float32)
    x0 = np.minimum(x.astype(np.int64), max(w - 2, 0))
    y0 = np.minimum(y.astype(np.int64), max(h - 2, 0))
    x1 = np.minimum(x0 + 1, w - 1)
    y1 = np.minimum(y0 + 1, h - 1)
    fx = (x - x0.astype(np.float32)).astype(np.float32)
    fy = (y - y0.astype(np.float32)).astype(np.float32)
    a = img[y0, x0] + (img[y0, x1] - img[y0, x0]) * fx
    b = img[y1, x0] + (img[y1, x1] - img[y1, x0]) * fx
    return (a + (b - a) * fy).astype(np.float32)


def cut_patch(img, cx, cy, pitch, height):
    f = np.float32
    if not all(math.isfinite(v) for v in (cx, cy, pitch, height)) or pitch <= 0 or height <= 0 or img.size == 0:
        return np.zeros((PATCH_H, PATCH_W), np.float32)
    step_x = f(PITCH_SPAN) * f(pitch) / f(PATCH_W)
    step_y = f(HEIGHT_SPAN) * f(height) / f(PATCH_H)
    left = f(cx) - f(PITCH_SPAN) * f(pitch) / f(2)
    top = f(cy) - f(HEIGHT_SPAN) * f(height) / f(2)
    nx = int(min(max(math.ceil(step_x), 1), MAX_SUPERSAMPLING))
    ny = int(min(max(math.ceil(step_y), 1), MAX_SUPERSAMPLING))
    j = np.arange(PATCH_W, dtype=np.float32)[:, None]
    b = np.arange(nx, dtype=np.float32)[None, :]
    xs = (left + (j + (b + f(0.5)) / f(nx)) * step_x).astype(np.float32).reshape(-1)
    i = np.arange(PATCH_H, dtype=np.float32)[:, None]
    a = np.arange(ny, dtype=np.float32)[None, :]
    ys = (top + (i + (a + f(0.5)) / f(ny)) * step_y).astype(np.float32).reshape(-1)
    grid = sample_bilinear(img, np.broadcast_to(xs[None, :], (ys.size, xs.size)),
                           np.broadcast_to(ys[:, None], (ys.size, xs.size)))
    grid = grid.reshape(PATCH_H, ny, PATCH_W, nx)
    values = (grid.sum(axis=(1, 3), dtype=np.float32) * f(1.0 / (nx * ny))).astype(np.float32)
    lo, hi = values.min(), values.max()
    scale = f(1) / max(hi - lo, f(MIN_CONTRAST))
    return ((hi - values) * scale).astype(np.float32)


# ---------------------------------------------------------------------------------------------
# Rendering a line of glyphs under photo and scan conditions.

_font_cache = {}


def font_metrics(path):
    """(font at 100 px, cap height, advance, cap top offset) for the glyph 'H' at size 100."""
    if path not in _font_cache:
        font = ImageFont.truetype(path, 100)
        box = font.getbbox("H")
        advance = font.getlength("H")
        _font_cache[path] = (box[3] - box[1], advance, box[1])
    return _font_cache[path]


# Glyphs OCR-B draws alike; a zone mixes them in its document numbers and optional data.
LOOK_ALIKES = [("0", "O"), ("1", "I"), ("8", "B"), ("5", "S"), ("2", "Z"), ("0", "D"), ("0", "Q")]
PARTNER = {}
for a, b in LOOK_ALIKES:
    PARTNER.setdefault(GLYPHS.index(a), []).append(GLYPHS.index(b))
    PARTNER.setdefault(GLYPHS.index(b), []).append(GLYPHS.index(a))


def random_text(rng, n):
    chars = []
    lookalike_line = rng.random() < 0.3
    while len(chars) < n:
        r = rng.random()
        if lookalike_line and r < 0.35:
            # Both members of a pair in one run, the way "O0O8B" can appear in a document number.
            pair = LOOK_ALIKES[int(rng.integers(0, len(LOOK_ALIKES)))]
            chars.extend(pair[int(rng.integers(0, 2))] for _ in range(int(rng.integers(1, 4))))
        elif r < 0.12:
            chars.extend("<" * int(rng.integers(2, 8)))
        elif r < 0.45:
            chars.append(GLYPHS[int(rng.integers(0, 10))])
        else:
            chars.append(GLYPHS[int(rng.integers(0, len(GLYPHS)))])
    return "".join(chars[:n])


def guilloche(rng, h, w):
    """A coloured security print seen in grey: thin wavy curves, lighter than the ink."""
    layer = np.zeros((h, w), np.float32)
    xs = np.arange(w, dtype=np.float32)
    for _ in range(int(rng.integers(2, 9))):
        amp = rng.uniform(0.1, 0.6) * h
        period = rng.uniform(0.3, 3.0) * h
        phase = rng.uniform(0, 2 * math.pi)
        base = rng.uniform(0, h)
        ys = base + amp * np.sin(xs / period * 2 * math.pi + phase)
        pts = np.stack([xs, ys], axis=1).astype(np.int32).reshape(-1, 1, 2)
        cv2.polylines(layer, [pts], False, float(rng.uniform(0.2, 1.0)), int(rng.integers(1, 3)),
                      cv2.LINE_AA)
    return layer


def render_line(seed):
    """One line: its grey strip, and per cell (cx, cy, pitch, height, label)."""
    rng = np.random.default_rng(seed)
    ocrb_share = 0.8
    fonts = available(OCRB_LIKE) if rng.random() < ocrb_share else available(OTHER_MONO)
    if not fonts:
        fonts = [OCRB]
    path = fonts[int(rng.integers(0, len(fonts)))]
    cap100, adv100, top100 = font_metrics(path)

    # Glyph height in the final picture: 4 px (a small scan, hardly legible) to 34 px (a close photo).
    height = float(np.exp(rng.uniform(np.log(4.0), np.log(34.0))))
    scale = 4 if height < 16 else 2  # render finer, then reduce like a lens and a sensor do
    size = max(8, int(round(100 * height * scale / cap100)))
    font = ImageFont.truetype(path, size)
    cap = cap100 * size / 100.0
    advance = adv100 * size / 100.0
    # OCR-B's pitch is about its cap height; other print and stretched fonts less so.
    stretch = rng.uniform(0.88, 1.12)

    n = int(rng.integers(8, 15))
    text = random_text(rng, n)
    margin = int(3 * advance)
    W = int(margin * 2 + advance * (n + 2))
    H = int(cap * 3.2)
    ink = Image.new("L", (W, H), 0)
    draw = ImageDraw.Draw(ink)
    baseline_top = H / 2 - cap / 2 - top100 * size / 100.0
    for k, ch in enumerate(text):
        # Monospace by construction: each glyph centred in its cell, whatever its own advance.
        gw = font.getlength(ch)
        x = margin + k * advance + (advance - gw) / 2
        draw.text((x, baseline_top), ch, fill=255, font=font)
    mask = np.asarray(ink, np.float32) / 255.0

    # Print weight: thin to bold, and ink bleeding into the paper.
    r = rng.random()
    if r < 0.25:
        k = max(1, int(round(rng.uniform(0.02, 0.07) * cap)))
        mask = cv2.dilate(mask, np.ones((k, k), np.uint8))
    elif r < 0.45:
        k = max(1, int(round(rng.uniform(0.02, 0.05) * cap)))
        mask = cv2.erode(mask, np.ones((k, k), np.uint8))
    if rng.random() < 0.2:
        bleed = cv2.GaussianBlur(mask, (0, 0), rng.uniform(0.5, 2.0) * scale)
        mask = np.clip(np.maximum(mask, bleed * rng.uniform(0.8, 1.6)), 0, 1)
    # Halftone or a screen: ink laid down as dots.
    if rng.random() < 0.1:
        period = rng.uniform(1.5, 3.0) * scale
        yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
        ang = rng.uniform(0, math.pi)
        u = (xx * math.cos(ang) + yy * math.sin(ang)) * 2 * math.pi / period
        v = (-xx * math.sin(ang) + yy * math.cos(ang)) * 2 * math.pi / period
        screen = (np.cos(u) * np.cos(v) + 1) / 2
        mask = (mask > screen * rng.uniform(0.5, 1.0)).astype(np.float32) * mask

    # Geometry from the render to the picture: reduction, stretch, tilt residue, shear, keystone.
    s = 1.0 / scale
    out_w = int(W * s * stretch) + 1
    out_h = int(H * s) + 1
    angle = math.radians(rng.normal(0, 1.0)) if rng.random() < 0.7 else 0.0
    shear = rng.normal(0, 0.04) if rng.random() < 0.4 else 0.0
    A = np.array([[s * stretch, 0, 0], [0, s, 0], [0, 0, 1]], np.float64)
    c, sn = math.cos(angle), math.sin(angle)
    cxo, cyo = out_w / 2, out_h / 2
    R = np.array([[c, -sn + shear, cxo - c * cxo + (sn - shear) * cyo],
                  [sn, c, cyo - sn * cxo - c * cyo], [0, 0, 1]])
    M = R @ A
    if rng.random() < 0.3:  # keystone: the far end of the line a little smaller
        k = rng.normal(0, 0.08) / out_w
        P = np.array([[1, 0, 0], [0, 1, 0], [k, 0, 1]], np.float64)
        T = np.array([[1, 0, -cxo], [0, 1, -cyo], [0, 0, 1]])
        M = np.linalg.inv(T) @ P @ T @ M
    pre = rng.uniform(0.3, 0.6) * scale if rng.random() < 0.85 else 0.0  # else aliasing, moire
    if pre > 0:
        mask = cv2.GaussianBlur(mask, (0, 0), pre)
    mask = cv2.warpPerspective(mask, M, (out_w, out_h), flags=cv2.INTER_LINEAR,
                               borderMode=cv2.BORDER_CONSTANT, borderValue=0)

    def project(x, y):
        p = M @ np.array([x, y, 1.0])
        return p[0] / p[2], p[1] / p[2]

    # Paper, lighting and security print, in grey levels.
    paper = rng.uniform(130, 250)
    inkv = rng.uniform(0, min(110, paper - 50)) if rng.random() < 0.9 else rng.uniform(paper - 70, paper - 30)
    h, w = out_h, out_w
    bg = np.full((h, w), paper, np.float32)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    if rng.random() < 0.5:  # guilloche and background patterns
        g = guilloche(rng, h, w)
        bg -= g * rng.uniform(0.1, 0.45) * paper
    if rng.random() < 0.25:  # fine regular pattern (moire-prone)
        period = rng.uniform(1.2, 4.0)
        ang = rng.uniform(0, math.pi)
        pat = np.sin((xx * math.cos(ang) + yy * math.sin(ang)) * 2 * math.pi / period)
        bg -= (pat + 1) / 2 * rng.uniform(0.05, 0.25) * paper
    if rng.random() < 0.2:  # security lines across the text
        layer = np.zeros((h, w), np.float32)
        for _ in range(int(rng.integers(1, 4))):
            y0, y1 = rng.uniform(0, h), rng.uniform(0, h)
            cv2.line(layer, (0, int(y0)), (w - 1, int(y1)), 1.0, int(rng.integers(1, 3)), cv2.LINE_AA)
        bg -= layer * rng.uniform(0.2, 0.6) * paper
    img = bg * (1 - mask) + inkv * mask
    if rng.random() < 0.6:  # uneven light: a gradient across the line
        gx = rng.uniform(-0.5, 0.5) / max(w, 1)
        gy = rng.uniform(-1.0, 1.0) / max(h, 1)
        light = 1 + gx * (xx - w / 2) + gy * (yy - h / 2)
        img *= np.clip(light, 0.4, 1.6)
    if rng.random() < 0.2:  # a shadow edge
        x0 = rng.uniform(0, w)
        soft = rng.uniform(1, 10)
        edge = 1 / (1 + np.exp(np.clip(-(xx - x0 - (yy - h / 2) * rng.normal(0, 1)) / soft, -50, 50)))
        img *= 1 - edge * rng.uniform(0.2, 0.6)
    if rng.random() < 0.15:  # glare: a bright patch washing the print out
        gx0, gy0 = rng.uniform(0, w), rng.uniform(0, h)
        rad = rng.uniform(0.5, 3) * height
        blob = np.exp(-((xx - gx0) ** 2 + (yy - gy0) ** 2) / (2 * rad * rad))
        img = img + blob * rng.uniform(0.3, 0.9) * (255 - img + 40)
    # The lens and the sensor.
    # A share past what anyone reads, still labelled: the network learns to be unsure there.
    r = rng.random()
    if r < 0.5:
        img = cv2.GaussianBlur(img, (0, 0), rng.uniform(0.3, 0.5 + 0.06 * height))
    elif r < 0.6:
        img = cv2.GaussianBlur(img, (0, 0), rng.uniform(0.1, 0.3) * height)
    elif r < 0.7:
        length = int(rng.integers(2, max(3, int(height * 0.45))))
        kern = np.zeros((length, length), np.float32)
        kern[length // 2, :] = 1
        rot = cv2.getRotationMatrix2D((length / 2 - 0.5, length / 2 - 0.5), rng.uniform(0, 180), 1)
        kern = cv2.warpAffine(kern, rot, (length, length))
        img = cv2.filter2D(img, -1, kern / max(kern.sum(), 1e-6))
    if rng.random() < 0.25:  # low resolution: a small picture resampled up (never below 6 px glyphs)
        f = rng.uniform(min(0.9, max(0.2, 6.0 / height)), 0.9)
        small = cv2.resize(img, (max(2, int(w * f)), max(2, int(h * f))), interpolation=cv2.INTER_AREA)
        img = cv2.resize(small, (w, h), interpolation=cv2.INTER_LINEAR)
    if rng.random() < 0.3:  # a phone's sharpening: halos beside the strokes
        soft = cv2.GaussianBlur(img, (0, 0), rng.uniform(0.6, 2.0))
        img = img + rng.uniform(0.3, 1.5) * (img - soft)
    img = img + rng.normal(0, rng.uniform(0, 12), img.shape)
    img = np.clip(img, 0, 255).astype(np.uint8)
    for _ in range(2 if rng.random() < 0.2 else 1):  # now and then saved twice
        if rng.random() < 0.75:
            q = int(rng.integers(25, 61)) if rng.random() < 0.7 else int(rng.integers(60, 96))
            ok, buf = cv2.imencode(".jpg", img, [cv2.IMWRITE_JPEG_QUALITY, q])
            img = cv2.imdecode(buf, cv2.IMREAD_GRAYSCALE)
    strip = img.astype(np.float32)

    # The cells as a segmenter would give them: centres a little off, pitch and height misjudged.
    pitch_px = advance * s * stretch
    cap_px = cap * s
    cy_render = H / 2
    cells = []
    line_pitch_err = rng.uniform(0.92, 1.08)
    line_height_err = rng.uniform(0.9, 1.1)
    for k in range(-1, n + 1):
        label = GLYPHS.index(text[k]) if 0 <= k < n else NO_GLYPH
        offset = 0.0
        if 0 <= k < n - 1 and rng.random() < 0.06:  # a box between two glyphs
            offset = rng.uniform(0.42, 0.5) * advance
            label = NO_GLYPH
        elif label == NO_GLYPH and rng.random() < 0.5:
            continue
        x = margin + (k + 0.5) * advance + offset
        px, py = project(x, cy_render)
        cx = px + rng.uniform(-0.15, 0.15) * pitch_px
        cy = py + rng.uniform(-0.1, 0.1) * cap_px
        pitch = pitch_px * line_pitch_err * rng.uniform(0.97, 1.03)
        hh = cap_px * line_height_err * rng.uniform(0.97, 1.03)
        cells.append((cx, cy, pitch, hh, label))
    return strip, cells


def noise_cells(seed, count):
    """Cells with no glyph at all: noise, texture, or a blank under uneven light."""
    rng = np.random.default_rng(seed)
    out = []
    for _ in range(count):
        h = float(np.exp(rng.uniform(np.log(6.0), np.log(32.0))))
        W, H = int(h * 4), int(h * 3)
        r = rng.random()
        if r < 0.4:
            img = rng.normal(rng.uniform(60, 220), rng.uniform(5, 70), (H, W))
            img = cv2.GaussianBlur(img.astype(np.float32), (0, 0), rng.uniform(0.3, 2.0))
        elif r < 0.7:
            img = np.full((H, W), rng.uniform(120, 250), np.float32)
            img -= guilloche(rng, H, W) * rng.uniform(0.1, 0.5) * img
        else:
            img = np.full((H, W), rng.uniform(120, 250), np.float32)
            img += rng.normal(0, rng.uniform(0, 10), img.shape)
        img = np.clip(img, 0, 255).astype(np.float32)
        out.append(cut_patch(img, W / 2, H / 2, h * rng.uniform(0.9, 1.1), h))
    return out


def make_batch(args):
    first, count, noise_share = args
    patches, labels = [], []
    for seed in range(first, first + count):
        strip, cells = render_line(seed)
        for cx, cy, pitch, hh, label in cells:
            patches.append(cut_patch(strip, cx, cy, pitch, hh))
            labels.append(label)
    extra = noise_cells(first + 7919, int(len(labels) * noise_share))
    patches.extend(extra)
    labels.extend([NO_GLYPH] * len(extra))
    return np.stack(patches).astype(np.float16), np.array(labels, np.int64)


def make_set(first_seed, lines, jobs, chunk=200):
    tasks = [(first_seed + i, min(chunk, lines - i), 0.03) for i in range(0, lines, chunk)]
    with multiprocessing.Pool(jobs) as pool:
        parts = pool.map(make_batch, tasks)
    x = np.concatenate([p[0] for p in parts])
    y = np.concatenate([p[1] for p in parts])
    return x, y


# ---------------------------------------------------------------------------------------------
# The network, its export, and its calibration.


def build_model(torch, widths=(12, 24, 48), hidden=96):
    nn = torch.nn
    layers, cin = [], 1
    for c in widths:
        layers += [nn.Conv2d(cin, c, 3, padding=1, bias=False), nn.BatchNorm2d(c), nn.ReLU(), nn.MaxPool2d(2)]
        cin = c
    flat = cin * (PATCH_H // 8) * (PATCH_W // 8)
    layers += [nn.Flatten(), nn.Linear(flat, hidden), nn.ReLU(), nn.Dropout(0.15), nn.Linear(hidden, CLASSES)]
    return nn.Sequential(*layers)


def export(model, temperature, path):
    """Writes the blob cell_network.cpp reads: batch norm folded into each convolution, weights
    laid out channels last."""
    import torch
    mods = list(model)
    layers = []
    h, w, c = PATCH_H, PATCH_W, 1
    i = 0
    while i < len(mods):
        m = mods[i]
        if isinstance(m, torch.nn.Conv2d):
            bn = mods[i + 1]
            scale = (bn.weight / torch.sqrt(bn.running_var + bn.eps)).detach()
            wt = m.weight.detach() * scale[:, None, None, None]
            bias = (bn.bias - bn.running_mean * scale).detach()
            # [cout][cin][ky][kx] -> [ky][kx][cin][cout]
            layers.append((1, [wt.shape[1], wt.shape[0]], wt.permute(2, 3, 1, 0).contiguous(), bias))
            c = wt.shape[0]
            i += 3  # conv, batch norm, ReLU
            continue
        if isinstance(m, torch.nn.MaxPool2d):
            layers.append((2, [], None, None))
            h, w = h // 2, w // 2
        elif isinstance(m, torch.nn.Linear):
            wt = m.weight.detach()
            if c > 0 and wt.shape[1] == c * h * w and h * w > 1:
                # torch flattens channels first; the C++ holds channels last
                wt = wt.reshape(wt.shape[0], c, h, w).permute(0, 2, 3, 1).reshape(wt.shape[0], -1)
            relu = i + 1 < len(mods) and isinstance(mods[i + 1], torch.nn.ReLU)
            layers.append((3 if relu else 4, [wt.shape[1], wt.shape[0]], wt.t().contiguous(), m.bias.detach()))
            c, h, w = wt.shape[0], 1, 1
        i += 1
    with open(path, "wb") as f:
        f.write(b"KCNN")
        f.write(struct.pack("<IIIfI", 1, PATCH_H, PATCH_W, float(temperature), len(layers)))
        for kind, dims, wt, bias in layers:
            f.write(struct.pack("<I", kind))
            for d in dims:
                f.write(struct.pack("<I", int(d)))
            if wt is not None:
                f.write(wt.numpy().astype("<f4").tobytes())
                f.write(bias.numpy().astype("<f4").tobytes())


def glyph_posteriors(probs):
    """The 37 glyph probabilities kelmor-ocr hands on: the no-glyph share spread evenly."""
    return probs[:, :NO_GLYPH] + probs[:, NO_GLYPH:NO_GLYPH + 1] / NO_GLYPH


def reliability(probs, labels, title, bins=(0.0, 0.5, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999, 1.0001)):
    """Confidence bins of the top glyph against its accuracy, on cells that hold a glyph."""
    keep = labels < NO_GLYPH
    p = glyph_posteriors(probs[keep])
    y = labels[keep]
    conf = p.max(axis=1)
    pred = p.argmax(axis=1)
    correct = pred == y
    print(f"\n{title}: {keep.sum()} glyph cells, accuracy {correct.mean() * 100:.2f}%")
    print(f"{'confidence':>14} {'cells':>8} {'accuracy':>9} {'mean conf':>9}")
    ece = 0.0
    for lo, hi in zip(bins[:-1], bins[1:]):
        sel = (conf >= lo) & (conf < hi)
        if sel.sum() == 0:
            continue
        acc, mc = correct[sel].mean(), conf[sel].mean()
        ece += sel.sum() / len(conf) * abs(acc - mc)
        print(f"  [{lo:.3f},{min(hi, 1):.3f}) {sel.sum():8d} {acc * 100:8.2f}% {mc * 100:8.2f}%")
    print(f"  ECE {ece * 100:.2f}%")
    none = labels == NO_GLYPH
    if none.any():
        top = glyph_posteriors(probs[none]).max(axis=1)
        print(f"  no-glyph cells: {none.sum()}, top glyph probability median {np.median(top):.3f}, "
              f"share above 0.5: {(top > 0.5).mean() * 100:.2f}%")
    return ece


def write_patch_fixture(path):
    """A strip, some cells and their patches as this script cuts them, for the C++ to agree with."""
    strip, cells = render_line(424242)
    strip_u8 = strip.astype(np.uint8)
    rng = np.random.default_rng(5)
    # Cells of every kind: on the glyphs, odd sizes, past the strip's edges.
    boxes = [c[:4] for c in cells[:4]]
    boxes += [(-3.0, 2.0, 9.5, 7.25), (strip.shape[1] + 2.5, strip.shape[0] / 2, 40.0, 52.0),
              (float(rng.uniform(5, 20)), float(rng.uniform(3, 8)), 3.3, 4.1)]
    with open(path, "w") as f:
        f.write(f"strip {strip_u8.shape[1]} {strip_u8.shape[0]}\n")
        f.write(" ".join(str(v) for v in strip_u8.reshape(-1)) + "\n")
        for cx, cy, pitch, hh in boxes:
            patch = cut_patch(strip_u8.astype(np.float32), cx, cy, pitch, hh)
            f.write(f"cell {float(cx)!r} {float(cy)!r} {float(pitch)!r} {float(hh)!r}\n")
            f.write(" ".join(f"{v:.6f}" for v in patch.reshape(-1)) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--lines", type=int, default=36000, help="rendered lines for training")
    ap.add_argument("--val-lines", type=int, default=5000)
    ap.add_argument("--epochs", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1),
                    help="processes rendering the examples")
    ap.add_argument("--threads", type=int, default=min(6, os.cpu_count() or 1),
                    help="training threads (more gain little on a small network and suffer on a busy machine)")
    ap.add_argument("--pipeline-cells", action="append", default=[],
                    help="cells kelmor-cell-dump cut from generated photos, trained on; repeatable")
    ap.add_argument("--pipeline-limit", type=int, default=600_000,
                    help="at most this many of the --pipeline-cells, drawn at random from the seed")
    ap.add_argument("--pipeline-check", action="append", default=[],
                    help="cells kelmor-cell-dump cut from other photos, never trained on: half fits the "
                         "temperature, half checks it; repeatable")
    ap.add_argument("--margin", type=float, default=3.0,
                    help="logits by which a look-alike glyph's score is pushed below the printed one's")
    ap.add_argument("--margin-weight", type=float, default=0.1)
    ap.add_argument("--out", default=WEIGHTS)
    ap.add_argument("--patch-fixture", help="only write the patch agreement fixture to this file")
    args = ap.parse_args()

    if args.patch_fixture:
        write_patch_fixture(args.patch_fixture)
        return

    import torch
    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)
    started = time.time()
    # Training, validation and calibration lines come from disjoint seed ranges.
    base = args.seed * 10_000_000
    xt, yt = make_set(base, args.lines, args.jobs)
    xv, yv = make_set(base + 5_000_000, args.val_lines, args.jobs)
    print(f"{len(yt)} rendered training cells, {len(yv)} validation cells, made in {time.time() - started:.0f} s",
          flush=True)
    if args.pipeline_cells:
        xp, yp = read_pipeline_cells(args.pipeline_cells)
        # A zone is mostly filler: its cells are drawn a quarter as often as the glyphs'.
        rng = np.random.default_rng(args.seed)
        weight = np.where(yp == GLYPHS.index("<"), 0.25, 1.0)
        count = min(args.pipeline_limit, int(weight.sum()))
        keep = np.sort(rng.choice(len(yp), count, replace=False, p=weight / weight.sum()))
        xp, yp = xp[keep], yp[keep]
        print(f"{len(yp)} cells cut by the reader from generated photos")
        xt, yt = np.concatenate([xt, xp]), np.concatenate([yt, yp])
    xc, yc = read_pipeline_cells(args.pipeline_check) if args.pipeline_check else (xv[:0], yv[:0])

    model = build_model(torch)
    params = sum(p.numel() for p in model.parameters())
    print(f"{params} parameters")
    xt_t = torch.from_numpy(xt)
    yt_t = torch.from_numpy(yt)
    batch = 256
    steps = args.epochs * (len(yt) // batch)
    opt = torch.optim.AdamW(model.parameters(), lr=3e-3, weight_decay=1e-4)
    sched = torch.optim.lr_scheduler.OneCycleLR(opt, max_lr=3e-3, total_steps=steps)
    gen = torch.Generator().manual_seed(args.seed)
    lossf = torch.nn.CrossEntropyLoss(label_smoothing=0.0)
    partners = torch.zeros(CLASSES, CLASSES)
    for g, others in PARTNER.items():
        partners[g, others] = 1
    for epoch in range(args.epochs):
        model.train()
        perm = torch.randperm(len(yt), generator=gen)
        total = 0.0
        for k in range(len(yt) // batch):
            idx = perm[k * batch:(k + 1) * batch]
            xb = xt_t[idx].float().unsqueeze(1)
            z = model(xb)
            yb = yt_t[idx]
            loss = lossf(z, yb)
            if args.margin_weight > 0:
                # A look-alike's score stays `margin` below the printed glyph's.
                gap = z.gather(1, yb[:, None]) - z
                loss = loss + args.margin_weight * (torch.relu(args.margin - gap) * partners[yb]).sum(1).mean()
            opt.zero_grad()
            loss.backward()
            opt.step()
            sched.step()
            total += loss.item()
        acc = evaluate(torch, model, xv, yv).argmax(1)
        print(f"epoch {epoch + 1}: loss {total / (len(yt) // batch):.4f}, "
              f"validation accuracy {(acc == yv).mean() * 100:.2f}% ({time.time() - started:.0f} s)", flush=True)

    # Temperature on half the validation cells (rendered, and cut from photos never trained on),
    # checked on the other half.
    logits = evaluate(torch, model, xv, yv, logits=True)
    half = len(yv) // 2
    check_logits = evaluate(torch, model, xc, yc, logits=True) if len(yc) else logits[:0]
    check_half = len(yc) // 2
    temperature = fit_temperature(torch, np.concatenate([logits[:half], check_logits[:check_half]]),
                                  np.concatenate([yv[:half], yc[:check_half]]))
    print(f"temperature {temperature:.3f}")
    softmax = lambda z: np.exp(z - z.max(1, keepdims=True)) / np.exp(z - z.max(1, keepdims=True)).sum(1, keepdims=True)
    reliability(softmax(logits[half:]), yv[half:], "validation (held-out seeds), temperature 1")
    reliability(softmax(logits[half:] / temperature), yv[half:], "validation (held-out seeds), calibrated")
    if len(yc):
        reliability(softmax(check_logits[check_half:] / temperature), yc[check_half:],
                    "cells cut by the reader from photos never trained on, calibrated")
    export(model, temperature, args.out)
    print(f"wrote {args.out} ({os.path.getsize(args.out)} bytes) in {time.time() - started:.0f} s")


def read_pipeline_cells(paths):
    """kelmor-cell-dump's records: label, set number, then the patch as bytes (ink 255)."""
    record = 2 + PATCH_W * PATCH_H
    xs, ys = [], []
    for path in paths:
        raw = np.fromfile(path, np.uint8)
        if raw.size % record:
            raise SystemExit(f"{path}: not a file of {record}-byte cell records")
        raw = raw.reshape(-1, record)
        xs.append((raw[:, 2:].astype(np.float32) / 255).reshape(-1, PATCH_H, PATCH_W).astype(np.float16))
        ys.append(raw[:, 0].astype(np.int64))
    return np.concatenate(xs), np.concatenate(ys)


def evaluate(torch, model, x, y, logits=False):
    model.eval()
    out = []
    with torch.no_grad():
        for k in range(0, len(x), 4096):
            out.append(model(torch.from_numpy(x[k:k + 4096]).float().unsqueeze(1)))
    z = torch.cat(out)
    return z.numpy() if logits else torch.softmax(z, 1).numpy()


def fit_temperature(torch, logits, labels):
    z = torch.from_numpy(logits)
    y = torch.from_numpy(labels)
    log_t = torch.zeros(1, requires_grad=True)
    opt = torch.optim.LBFGS([log_t], lr=0.1, max_iter=200)

    def closure():
        opt.zero_grad()
        loss = torch.nn.functional.cross_entropy(z / log_t.exp(), y)
        loss.backward()
        return loss

    opt.step(closure)
    return float(log_t.exp())


if __name__ == "__main__":
    sys.exit(main())
