#!/usr/bin/python3
"""Photos and scans of made-up travel documents with a machine-readable zone, and their truth.

    make-document-photos.py --out DIR --level clean|mild|hard [--count N] [--seed S]
                            [--document TYPE] [--jobs N]

A page model of its own, kept apart from kelmor-passport-gen so that a reader tuned on one is
measured on the other: passport data pages (TD3), ID cards seen from the back (TD1) beside their
front now and then, TD2 cards, residence cards, MRV-A and MRV-B visas; paper tints and fibres,
guilloche and rosettes, photo boxes and labelled fields in several layouts, captions and frames
drawn round the zone, coloured security lines and holograms over it; then a camera: desk, cloth or
busy backgrounds, perspective, tilt, quarter turns, page curvature, lighting, shadow, glare,
defocus and motion blur, noise, sharpening, and PIL's JPEG encoder (quality, chroma subsampling,
double compression), from 250-pixel scans to 12-megapixel photos.

Picture i is made from seed S+i alone (with the level), so a set can be remade picture by picture.
Seeds with seed % 5 == 0 are held back: never train or tune on them, report them apart.

DIR/truth.jsonl has one object per picture: file, kind (TD1/TD2/TD3: the zone's shape), document,
lines, country, nationality, lastName, name, docNumber, birthDate, expDate, sex, checks_valid,
seed, level, held_back, generator, conditions (a map for buckets) and geometry (per zone line, top
line first: the centre line's end points p0 -> p1 in reading direction, in pixels of the stored
picture, the cap height in pixels, and every cell's centre).

Needs Debian's python3-numpy, python3-opencv and python3-pil, and fonts-ocr-b.
"""

import argparse
import io
import json
import math
import multiprocessing
import os
import sys

import cv2
import numpy as np
from PIL import Image, ImageDraw, ImageFont

OCRB = "/usr/share/fonts/opentype/ocr-b/OCRB.otf"
OCRB_SHARP = "/usr/share/fonts/opentype/ocr-b/OCRBS.otf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LABEL_FONTS = ["DejaVuSans.ttf", "DejaVuSansCondensed.ttf", "DejaVuSerif.ttf", "DejaVuSans-Bold.ttf",
               "DejaVuSerifCondensed.ttf", "DejaVuSansMono.ttf"]
VALUE_FONTS = ["DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSansMono-Bold.ttf",
               "DejaVuSansCondensed-Bold.ttf"]

PITCH_MM = 2.54  # OCR-B size 1: ten cells in 25.4 mm
OCRB_ADVANCE = 0.723  # the font's advance, in em (its cap height is 0.71 em)

LEVELS = ("clean", "mild", "hard")
DOCUMENTS = ("passport", "id-card", "id-card-td2", "residence-card", "visa-a", "visa-b")
# Size in mm (width, height) and zone shape (lines, cells).
SHAPES = {
    "passport": ((125.0, 88.0), (2, 44)),
    "id-card": ((85.6, 54.0), (3, 30)),
    "id-card-td2": ((105.0, 74.0), (2, 36)),
    "residence-card": ((85.6, 54.0), (3, 30)),
    "visa-a": ((120.0, 80.0), (2, 44)),
    "visa-b": ((105.0, 74.0), (2, 36)),
}
KIND = {(2, 44): "TD3", (2, 36): "TD2", (3, 30): "TD1"}

STATES = {
    "AUS": "AUSTRALIA", "AUT": "REPUBLIK ÖSTERREICH", "BEL": "BELGIQUE BELGIË", "BRA": "REPÚBLICA FEDERATIVA DO BRASIL",
    "CAN": "CANADA", "CHE": "SCHWEIZ SUISSE SVIZZERA", "CHN": "PEOPLE'S REPUBLIC OF CHINA", "CZE": "ČESKÁ REPUBLIKA",
    "D": "BUNDESREPUBLIK DEUTSCHLAND", "DNK": "DANMARK", "ESP": "REINO DE ESPAÑA", "EST": "EESTI", "FIN": "SUOMI FINLAND",
    "FRA": "RÉPUBLIQUE FRANÇAISE", "GBR": "UNITED KINGDOM", "GRC": "ΕΛΛΗΝΙΚΗ ΔΗΜΟΚΡΑΤΙΑ HELLENIC REPUBLIC",
    "HRV": "REPUBLIKA HRVATSKA", "HUN": "MAGYARORSZÁG", "IND": "REPUBLIC OF INDIA", "IRL": "ÉIRE IRELAND",
    "ISL": "ÍSLAND", "ITA": "REPUBBLICA ITALIANA", "JPN": "JAPAN", "KOR": "REPUBLIC OF KOREA", "LTU": "LIETUVA",
    "LUX": "GRAND-DUCHÉ DE LUXEMBOURG", "LVA": "LATVIJA", "MEX": "ESTADOS UNIDOS MEXICANOS", "NLD": "KONINKRIJK DER NEDERLANDEN",
    "NOR": "NORGE NOREG", "NZL": "NEW ZEALAND", "POL": "RZECZPOSPOLITA POLSKA", "PRT": "REPÚBLICA PORTUGUESA",
    "ROU": "ROMÂNIA", "SGP": "REPUBLIC OF SINGAPORE", "SWE": "SVERIGE", "THA": "KINGDOM OF THAILAND", "TUR": "TÜRKİYE",
    "UKR": "УКРАЇНА UKRAINE", "USA": "UNITED STATES OF AMERICA", "VNM": "VIỆT NAM", "ZAF": "REPUBLIC OF SOUTH AFRICA",
    "NGA": "FEDERAL REPUBLIC OF NIGERIA", "KEN": "REPUBLIC OF KENYA", "EGY": "ARAB REPUBLIC OF EGYPT", "MAR": "ROYAUME DU MAROC",
    "PHL": "REPUBLIKA NG PILIPINAS", "IDN": "REPUBLIK INDONESIA", "MYS": "MALAYSIA", "ARG": "REPÚBLICA ARGENTINA",
    "CHL": "REPÚBLICA DE CHILE", "COL": "REPÚBLICA DE COLOMBIA", "PER": "REPÚBLICA DEL PERÚ", "UTO": "UTOPIA",
    "EUE": "EUROPEAN UNION", "GHA": "REPUBLIC OF GHANA", "PAK": "ISLAMIC REPUBLIC OF PAKISTAN", "IRN": "ISLAMIC REPUBLIC OF IRAN",
    "SAU": "KINGDOM OF SAUDI ARABIA", "ISR": "STATE OF ISRAEL", "GEO": "GEORGIA", "SVK": "SLOVENSKÁ REPUBLIKA",
}

# Surnames and given names from several naming traditions, already in the Latin letters a zone uses
# (hyphens and spaces become fillers, apostrophes drop out).
SURNAMES = [
    "SMITH", "O'BRIEN", "MACDONALD", "WILLIAMS", "MÜLLER", "SCHMIDT", "VON DER HEYDE", "DUPONT", "LEFÈVRE",
    "DE LA CRUZ", "GARCÍA MÁRQUEZ", "FERNÁNDEZ", "DOS SANTOS", "OLIVEIRA", "ROSSI", "ESPOSITO", "KOWALSKI",
    "WIŚNIEWSKA", "NOVÁKOVÁ", "DVOŘÁK", "YILMAZ", "ÖZTÜRK", "AL-HASHIMI", "ABDULLAH", "EL MANSOURI",
    "HOSSEINI", "MOHAMMADI", "PATEL", "RAMASWAMY", "VENKATARAGHAVAN", "SINGH", "WANG", "ZHANG", "LI", "NG",
    "NGUYEN", "TRAN", "TANAKA", "WATANABE", "KIM", "PARK", "CHOI", "SRISAWAT", "WONGSAKUL", "IVANOV",
    "KUZNETSOVA", "PAPADOPOULOS", "OKONKWO", "ADEYEMI", "MWANGI", "ACHIENG", "VIRTANEN", "KORHONEN",
    "NAGY", "SZABÓ", "VAN DER BERG", "DE JONG", "JANSSEN", "O", "HANSEN", "ANDERSSON", "JÓNSDÓTTIR",
    "KARLSSON-WIK", "MENSAH", "BOATENG", "CASTRO-VILLANUEVA", "QUISPE", "MAMANI", "HERNÁNDEZ", "TAN",
    "LIM", "GONZÁLEZ DE LA TORRE Y RIVERA", "BIN ABDUL RAHMAN", "SUKARNOPUTRI", "COHEN", "LEVI", "BERIDZE",
]
GIVEN = [
    "JOHN", "MARY ANNE", "ELIZABETH", "HANS PETER", "JÜRGEN", "ANNA-LENA", "JEAN-LUC", "MARIE", "CHLOÉ",
    "JOSÉ", "MARÍA JOSÉ", "JOÃO", "GIULIA", "LUCA", "PIOTR", "AGNIESZKA", "JIŘÍ", "TEREZA", "MEHMET",
    "AYŞE", "MOHAMMED", "FATIMA", "ALI REZA", "ZAHRA", "PRIYA", "ARJUN", "LAKSHMI", "WEI", "XIAOMING",
    "MEI LING", "MINH ANH", "THI HUONG", "HIROSHI", "YUKI", "JI-HOON", "SEO-YEON", "SOMCHAI", "NATTAYA",
    "DMITRY", "OLGA", "NIKOLAOS", "CHUKWUEMEKA", "OLUWASEUN", "WANJIRU", "OTIENO", "AINO", "MIKKO",
    "ZSÓFIA", "LÁSZLÓ", "SANNE", "DAAN", "KWAME", "AKOSUA", "ÓLAFUR", "SIGRÍÐUR", "XIMENA", "WARA",
    "NURUL AIN", "AHMAD FAUZI", "SITI", "YOSEF", "NINO", "CHRISTOPHE", "ÉLODIE", "Q", "KAI", "ALEXANDRA",
    "MARIA DEL CARMEN", "ANNE-SOPHIE CHARLOTTE", "",
]
FOLD = str.maketrans({
    "Ä": "A", "Á": "A", "À": "A", "Â": "A", "Ã": "A", "Å": "A", "É": "E", "È": "E", "Ê": "E", "Ë": "E",
    "Í": "I", "Ì": "I", "Î": "I", "Ï": "I", "Ó": "O", "Ò": "O", "Ô": "O", "Õ": "O", "Ö": "O", "Ú": "U",
    "Ù": "U", "Û": "U", "Ü": "U", "Ç": "C", "Č": "C", "Ć": "C", "Ñ": "N", "Ń": "N", "Ř": "R", "Š": "S", "Ś": "S",
    "Ş": "S", "Ž": "Z", "Ź": "Z", "Ż": "Z", "Ý": "Y", "Ð": "D", "Ł": "L", "Ě": "E", "Ę": "E", "Ą": "A",
    "Ő": "O", "Ű": "U", "Ğ": "G", "İ": "I", "-": "<", " ": "<", "'": None, "Æ": "AE", "Ø": "O", "ß": "SS",
})


def mrz_text(s):
    return s.upper().translate(FOLD)


def check_digit(s):
    total = 0
    for i, c in enumerate(s):
        v = int(c) if c.isdigit() else (ord(c) - 55 if "A" <= c <= "Z" else 0)
        total += v * (7, 3, 1)[i % 3]
    return str(total % 10)


def pad(s, n):
    return (s + "<" * n)[:n]


def split_name(field):
    """The README's rule: primary and secondary identifiers split at the first '<<'."""
    f = field.rstrip("<")
    last, _, given = f.partition("<<")
    return last.replace("<", " ").strip(), given.replace("<", " ").strip()


# ---------------------------------------------------------------- the person and the zone

def random_code(rng, rare_share):
    r = rng.random()
    if r < rare_share * 0.35:
        return "".join(rng.choice(list("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 2))  # two-letter state
    if r < rare_share * 0.55:
        return "D"
    if r < rare_share * 0.7:
        return "".join(rng.choice(list("0123456789"), 3))  # digits, as some documents print
    if r < rare_share * 0.8:
        return ""  # blank
    return str(rng.choice(list(STATES)))


def random_date(rng, y0, y1):
    y = int(rng.integers(y0, y1 + 1))
    m = int(rng.integers(1, 13))
    d = int(rng.integers(1, 29 if m == 2 else (31 if m in (4, 6, 9, 11) else 32)))
    return f"{y % 100:02d}{m:02d}{d:02d}"


def random_alnum(rng, n, letters=0.5):
    out = ""
    for _ in range(n):
        out += str(rng.choice(list("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))) if rng.random() < letters else str(rng.integers(0, 10))
    return out


def make_person(rng, document):
    state = random_code(rng, 0.12)
    if state in ("",) or state.isdigit():
        state = "UTO"
    nationality = state if rng.random() < 0.75 else random_code(rng, 0.15)
    surname = mrz_text(str(rng.choice(SURNAMES)))
    if rng.random() < 0.15:
        surname += "<" + mrz_text(str(rng.choice(SURNAMES)))
    given = mrz_text(str(rng.choice(GIVEN)))
    if rng.random() < 0.2 and given:
        given += "<" + mrz_text(str(rng.choice(GIVEN)))
    given = given.strip("<")
    r = rng.random()
    long_number = document in ("id-card", "residence-card", "id-card-td2") and r < 0.08
    if long_number:
        doc = random_alnum(rng, int(rng.integers(10, 14)), 0.3)
    elif r < 0.3:
        doc = random_alnum(rng, 8, 0.3)
    else:
        doc = random_alnum(rng, 9, float(rng.choice([0.0, 0.2, 0.4])))
    sex = str(rng.choice(["M", "F", "F", "M", "X", "<"], p=[0.3, 0.3, 0.17, 0.13, 0.05, 0.05]))
    birth = random_date(rng, 1935, 2023)
    exp = random_date(rng, 2004, 2037)
    return {"state": state, "nationality": nationality, "surname": surname, "given": given, "doc": doc,
            "sex": sex, "birth": birth, "exp": exp}


def doc_code(rng, document):
    if document == "passport":
        return str(rng.choice(["P<", "P<", "P<", "PP", "PD", "PO", "PA", "PS"]))
    if document in ("visa-a", "visa-b"):
        return str(rng.choice(["V<", "VI", "VT", "VD"]))
    if document == "residence-card":
        return str(rng.choice(["IR", "AR", "C<", "RP"]))
    return str(rng.choice(["ID", "I<", "IO", "AC", "ID"]))


def name_field(p, n):
    given = p["given"]
    field = p["surname"] + ("<<" + given if given else "")
    return pad(field, n)


def number_fields(doc, head_len, optional_len):
    """The document number field, its check position and the optional data; a number longer than
    the field continues in the optional data and ends there with its check digit."""
    if len(doc) <= head_len:
        return pad(doc, head_len), check_digit(pad(doc, head_len)), ""
    head, rest = doc[:head_len], doc[head_len:]
    return head, "<", (rest + check_digit(doc))[:optional_len]


def make_zone(rng, document, p):
    code = doc_code(rng, document)
    st, nat = pad(p["state"], 3), pad(p["nationality"], 3)
    opt = random_alnum(rng, int(rng.integers(1, 12)), 0.2) if rng.random() < 0.35 else ""
    if document == "passport":
        l1 = code + st + name_field(p, 39)
        doc = p["doc"][:9]
        num = pad(doc, 9)
        personal = pad(opt[:14], 14)
        pcheck = check_digit(personal) if opt or rng.random() < 0.5 else "<"
        body = num + check_digit(num) + nat + p["birth"] + check_digit(p["birth"]) + p["sex"] + p["exp"] + check_digit(p["exp"]) + personal + pcheck
        comp = check_digit(body[0:10] + body[13:20] + body[21:43])
        return [l1, body + comp], doc
    if document in ("visa-a", "visa-b"):
        n = 44 if document == "visa-a" else 36
        l1 = code + st + name_field(p, n - 5)
        doc = p["doc"][:9]
        num = pad(doc, 9)
        l2 = num + check_digit(num) + nat + p["birth"] + check_digit(p["birth"]) + p["sex"] + p["exp"] + check_digit(p["exp"])
        return [l1, pad(l2 + opt, n)], doc
    if document == "id-card-td2":
        l1 = code + st + name_field(p, 31)
        head, cd, cont = number_fields(p["doc"], 9, 7)
        optional = pad(cont + ("" if cont else opt[:7]), 7)
        body = head + cd + nat + p["birth"] + check_digit(p["birth"]) + p["sex"] + p["exp"] + check_digit(p["exp"]) + optional
        comp = check_digit(body[0:10] + body[13:20] + body[21:35])
        return [l1, body + comp], p["doc"][:9 + max(0, len(cont) - 1)]
    # TD1: ID card or residence card
    head, cd, cont = number_fields(p["doc"], 9, 15)
    opt1 = pad(cont + ("" if cont else opt[:15]), 15)
    l1 = code + st + head + cd + opt1
    opt2 = pad(random_alnum(rng, int(rng.integers(1, 11)), 0.1) if rng.random() < 0.25 else "", 11)
    l2 = p["birth"] + check_digit(p["birth"]) + p["sex"] + p["exp"] + check_digit(p["exp"]) + nat + opt2
    comp = check_digit(l1[5:30] + l2[0:7] + l2[8:15] + l2[18:29])
    return [l1, l2 + comp, name_field(p, 30)], p["doc"][:9 + max(0, len(cont) - 1)]


def zone_checks_hold(document, lines):
    if document == "passport":
        l2 = lines[1]
        ok = [check_digit(l2[0:9]) == l2[9], check_digit(l2[13:19]) == l2[19], check_digit(l2[21:27]) == l2[27],
              check_digit(l2[0:10] + l2[13:20] + l2[21:43]) == l2[43]]
        pc = l2[42]
        ok.append(pc == check_digit(l2[28:42]) or (pc == "<" and l2[28:42] == "<" * 14))
        return all(ok)
    if document in ("visa-a", "visa-b"):
        l2 = lines[1]
        return check_digit(l2[0:9]) == l2[9] and check_digit(l2[13:19]) == l2[19] and check_digit(l2[21:27]) == l2[27]
    if document == "id-card-td2":
        l2 = lines[1]
        ok = l2[9] == "<" or check_digit(l2[0:9]) == l2[9]
        return ok and check_digit(l2[13:19]) == l2[19] and check_digit(l2[21:27]) == l2[27] and \
            check_digit(l2[0:10] + l2[13:20] + l2[21:35]) == l2[35]
    l1, l2 = lines[0], lines[1]
    ok = l1[14] == "<" or check_digit(l1[5:14]) == l1[14]
    return ok and check_digit(l2[0:6]) == l2[6] and check_digit(l2[8:14]) == l2[14] and \
        check_digit(l1[5:30] + l2[0:7] + l2[8:15] + l2[18:29]) == l2[29]


def spoil_a_check_digit(rng, document, lines):
    """A specimen-style zone whose printed check digit is wrong."""
    lines = list(lines)
    if document in ("id-card", "residence-card"):
        spots = [(1, 6), (1, 14), (1, 29)]
    else:
        spots = [(1, 9), (1, 19), (1, 27)] + ([(1, len(lines[1]) - 1)] if not document.startswith("visa") else [])
    li, ci = spots[int(rng.integers(len(spots)))]
    old = lines[li][ci]
    new = str((int(old) + int(rng.integers(1, 10))) % 10) if old.isdigit() else str(rng.integers(0, 10))
    lines[li] = lines[li][:ci] + new + lines[li][ci + 1:]
    return lines


# ---------------------------------------------------------------- the page

def font(name, px):
    return ImageFont.truetype(name if name.startswith("/") else DEJAVU + name, max(4, int(round(px))))


def paper(rng, w, h, conditions, level):
    tints = {"white": (246, 246, 242), "cream": (243, 235, 212), "blue": (218, 230, 242), "pink": (244, 223, 226),
             "mint": (220, 238, 224), "grey": (226, 226, 222), "lilac": (232, 224, 242), "sand": (236, 222, 196)}
    name = str(rng.choice(list(tints)))
    conditions["paper"] = name
    base = np.array(tints[name], np.float32)
    small = rng.normal(0, 1, (max(2, h // 40), max(2, w // 40), 3)).astype(np.float32)
    mottle = cv2.resize(small, (w, h), interpolation=cv2.INTER_CUBIC) * (2.5 if level != "clean" else 1.2)
    img = base[None, None, :] + mottle
    # Paper fibres: short faint strokes.
    fib = np.zeros((h, w), np.float32)
    for _ in range(int(w * h / 4000)):
        x, y = rng.integers(0, w), rng.integers(0, h)
        a = rng.uniform(0, math.pi)
        ln = rng.uniform(3, 14)
        cv2.line(fib, (int(x), int(y)), (int(x + ln * math.cos(a)), int(y + ln * math.sin(a))), float(rng.uniform(-1, 1)), 1, cv2.LINE_AA)
    img += fib[..., None] * 10
    return img


def random_ink(rng, light):
    hue = rng.uniform(0, 180)
    sat = rng.uniform(60, 200)
    val = rng.uniform(150, 230) if light else rng.uniform(60, 150)
    hsv = np.uint8([[[hue, sat, val]]])
    return tuple(float(c) for c in cv2.cvtColor(hsv, cv2.COLOR_HSV2RGB)[0, 0])


def blend_layer(img, mask, colour, alpha=1.0):
    a = (mask.astype(np.float32) / 255.0 * alpha)[..., None]
    img[:] = img * (1 - a) + np.array(colour, np.float32)[None, None, :] * a


def draw_guilloche(rng, w, h, s, region=None):
    """Interlaced sine bands and spirograph rosettes, anti-aliased, 0.08-0.2 mm lines."""
    mask = np.zeros((h, w), np.uint8)
    thick = max(1, int(round(s * rng.uniform(0.06, 0.16))))
    x0, y0, x1, y1 = region if region else (0, 0, w, h)
    kind = rng.random()
    xs = np.linspace(x0, x1, max(50, (x1 - x0) // 2))
    if kind < 0.6:
        n = int(rng.integers(8, 30))
        lam = rng.uniform(8, 30) * s
        amp = rng.uniform(1, 6) * s
        lam2, amp2 = rng.uniform(3, 12) * s, rng.uniform(0.3, 2) * s
        for k in range(n):
            yc = y0 + (k + 0.5) * (y1 - y0) / n
            for ph in (0.0, math.pi):
                ys = yc + amp * np.sin(2 * math.pi * xs / lam + ph + k * 0.4) + amp2 * np.sin(2 * math.pi * xs / lam2 + k)
                pts = np.stack([xs, ys], 1).astype(np.int32)
                cv2.polylines(mask, [pts], False, 255, thick, cv2.LINE_AA)
    if kind >= 0.4:
        for _ in range(int(rng.integers(1, 3))):
            cx, cy = rng.uniform(x0, x1), rng.uniform(y0, y1)
            r0 = rng.uniform(8, 30) * s
            m = int(rng.integers(5, 24))
            a = rng.uniform(0.15, 0.45) * r0
            t = np.linspace(0, 2 * math.pi, 1500)
            for k in range(int(rng.integers(6, 18))):
                rot = k * 2 * math.pi / m / rng.uniform(3, 8)
                r = r0 + a * np.cos(m * t + rot) + 0.3 * a * np.cos((2 * m + 1) * t)
                pts = np.stack([cx + r * np.cos(t), cy + r * np.sin(t)], 1).astype(np.int32)
                cv2.polylines(mask, [pts], True, 255, thick, cv2.LINE_AA)
    return mask


def draw_text(draw, xy, text, fnt, fill, anchor="la"):
    draw.text(xy, text, font=fnt, fill=tuple(int(c) for c in fill), anchor=anchor)


def draw_photo_box(rng, img, x, y, w, h):
    face = np.zeros(img.shape[:2], np.uint8)
    bg = np.array([rng.uniform(150, 235)] * 3, np.float32) + rng.normal(0, 8, 3)
    img[y:y + h, x:x + w] = img[y:y + h, x:x + w] * 0.15 + bg * 0.85
    skin = np.array([rng.uniform(90, 220), rng.uniform(70, 180), rng.uniform(50, 150)], np.float32)
    cv2.ellipse(face, (x + w // 2, y + int(h * 0.42)), (int(w * 0.28), int(h * 0.3)), 0, 0, 360, 255, -1, cv2.LINE_AA)
    cv2.ellipse(face, (x + w // 2, y + h), (int(w * 0.48), int(h * 0.32)), 0, 180, 360, 255, -1, cv2.LINE_AA)
    face[:y, :] = 0
    face[y + h:, :] = 0
    blend_layer(img, cv2.GaussianBlur(face, (0, 0), max(1, w / 60)), skin, 0.9)
    hair = np.zeros_like(face)
    cv2.ellipse(hair, (x + w // 2, y + int(h * 0.3)), (int(w * 0.3), int(h * 0.2)), 0, 180, 360, 255, -1, cv2.LINE_AA)
    blend_layer(img, hair, (rng.uniform(10, 90),) * 3, 0.9)


FIELD_LABELS = [
    ("Surname / Nom", "surname"), ("Given names / Prénoms", "given"), ("Nationality / Nationalité", "nat"),
    ("Date of birth / Date de naissance", "birth"), ("Sex / Sexe", "sex"), ("Place of birth / Lieu de naissance", "place"),
    ("Date of issue / Date de délivrance", "issue"), ("Date of expiry / Date d'expiration", "exp"),
    ("Authority / Autorité", "auth"), ("Document No.", "doc"), ("Type", "type"), ("Code", "code"),
]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


def human_date(yymmdd, century):
    return f"{yymmdd[4:6]} {MONTHS[int(yymmdd[2:4]) - 1]} {century}{yymmdd[0:2]}"


def field_values(rng, p, document, code):
    century = "19" if int(p["birth"][:2]) > 23 else "20"
    return {
        "surname": p["surname"].replace("<", " "), "given": p["given"].replace("<", " "),
        "nat": STATES.get(p["nationality"], p["nationality"] or "STATELESS")[:22], "birth": human_date(p["birth"], century),
        "sex": p["sex"].replace("<", "-"), "place": str(rng.choice(["LONDON", "MÜNCHEN", "SÃO PAULO", "LAGOS", "HANOI", "ŁÓDŹ", "CITY"])),
        "issue": human_date(p["exp"][:1] + str(max(0, int(p["exp"][1]) - 1)) + p["exp"][2:], "20"), "exp": human_date(p["exp"], "20"),
        "auth": str(rng.choice(["MINISTRY OF INTERIOR", "HMPO", "PREFECTURE", "STADT KÖLN", "POLICE"])),
        "doc": p["doc"], "type": code[0], "code": p["state"] or "UTO",
    }


def render_page(rng, document, p, lines, s, level, conditions, with_zone=True):
    """The page at s px/mm, RGB float, with its mask and (when with_zone) the zone's line geometry
    in page pixels: for each line ((x0, y), (x1, y), cap height)."""
    (wmm, hmm), (nlines, ncells) = SHAPES[document]
    w, h = int(round(wmm * s)), int(round(hmm * s))
    img = paper(rng, w, h, conditions, level)
    card = document not in ("passport",)
    # Background security print: guilloche somewhere, keeping off the zone unless the level allows.
    zone_h_mm = (nlines - 1) * 4.2 + 5.5
    zone_top = int((hmm - zone_h_mm - rng.uniform(2.0, 4.5)) * s)
    over_zone = level != "clean" and rng.random() < (0.25 if level == "mild" else 0.55)
    conditions["guilloche_over_zone"] = bool(over_zone)
    gregion = (0, 0, w, h) if over_zone else (0, 0, w, max(1, zone_top - int(1.5 * s)))
    if rng.random() < 0.85:
        g = draw_guilloche(rng, w, h, s, gregion)
        blend_layer(img, g, random_ink(rng, True), rng.uniform(0.25, 0.7))
    if rng.random() < 0.5:
        g = draw_guilloche(rng, w, h, s, gregion)
        blend_layer(img, g, random_ink(rng, True), rng.uniform(0.2, 0.5))
    # A plain band behind the zone, as many pages print.
    if not over_zone and rng.random() < 0.4:
        band = np.array(img[zone_top:, :].mean(axis=(0, 1)) * 0.4 + 0.6 * 248, np.float32)
        img[zone_top:, :] = img[zone_top:, :] * 0.3 + band * 0.7

    pil = Image.fromarray(np.clip(img, 0, 255).astype(np.uint8))
    draw = ImageDraw.Draw(pil)
    dark = (rng.uniform(10, 70), rng.uniform(10, 70), rng.uniform(10, 90))
    label_col = random_ink(rng, False)
    label_font = str(rng.choice(LABEL_FONTS))
    value_font = str(rng.choice(VALUE_FONTS))
    code = lines[0][:2] if lines else "I<"
    vals = field_values(rng, p, document, code)
    # Title, in one of three places.
    title = {"passport": "PASSPORT / PASSEPORT", "id-card": "IDENTITY CARD / CARTE D'IDENTITÉ", "id-card-td2": "IDENTITY CARD",
             "residence-card": "RESIDENCE PERMIT / TITRE DE SÉJOUR", "visa-a": "VISA", "visa-b": "VISA"}[document]
    state_name = STATES.get(p["state"], "REPUBLIC OF " + (p["state"] or "NOWHERE"))
    tsize = rng.uniform(2.2, 4.0) * s
    tx = rng.choice([0.04, 0.3, 0.5]) * w
    draw_text(draw, (tx if tx < 0.45 * w else w / 2, 0.03 * h), state_name, font(value_font, tsize), label_col, "la" if tx < 0.45 * w else "ma")
    draw_text(draw, (w * 0.96, 0.03 * h + tsize * 1.3), title, font(label_font, tsize * 0.6), label_col, "ra")

    back_of_card = document in ("id-card", "residence-card") and with_zone
    top = 0.03 * h + tsize * 2.2
    photo_left = rng.random() < 0.7
    if not back_of_card:
        pw = int(wmm * rng.uniform(0.22, 0.3) * s)
        ph = int(pw * 1.28)
        ph = min(ph, zone_top - int(top) - int(2 * s)) if with_zone else min(ph, h - int(top) - int(3 * s))
        pw = min(pw, int(ph / 1.1))
        px = int(0.04 * w) if photo_left else int(w - 0.04 * w - pw)
        if ph > 10 and pw > 10:
            arr = np.asarray(pil, dtype=np.float32).copy()
            draw_photo_box(rng, arr, px, int(top), pw, ph)
            pil = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8))
            draw = ImageDraw.Draw(pil)
        fx0 = (px + pw + 0.04 * w) if photo_left else 0.04 * w
        fx1 = px - 0.02 * w if not photo_left else w * 0.97
    else:
        fx0, fx1 = 0.05 * w, w * 0.95
    # Labelled fields: a column or two, labels above or beside their values.
    lsize, vsize = rng.uniform(1.2, 1.8) * s, rng.uniform(2.0, 3.0) * s
    beside = rng.random() < 0.3
    fields = list(FIELD_LABELS)
    if back_of_card:
        fields = [("Address / Adresse", "place"), ("Date of issue", "issue"), ("Authority", "auth"), ("Height / Taille", "sex")]
    y = top
    colw = (fx1 - fx0) / (2 if (fx1 - fx0) > 60 * s and not beside else 1)
    col = 0
    bottom = (zone_top - 1.0 * s) if with_zone else h - 3 * s
    for label, key in fields:
        if rng.random() < 0.15:
            continue
        step = (lsize + vsize * 1.25) if not beside else vsize * 1.4
        if y + step > bottom:
            if colw < (fx1 - fx0) and col == 0:
                col, y = 1, top
            else:
                break
        x = fx0 + col * colw
        v = vals[key] if key != "sex" or not back_of_card else f"1{rng.integers(50, 99)} cm"
        vf = font(value_font, vsize)
        room = colw * (0.55 if beside else 0.95)
        if vf.getlength(v) > room:
            vf = font(value_font, vsize * room / vf.getlength(v))
        if beside:
            draw_text(draw, (x, y + vsize * 0.2), label, font(label_font, lsize), label_col)
            draw_text(draw, (x + colw * 0.45, y), v, vf, dark)
        else:
            draw_text(draw, (x, y), label, font(label_font, lsize), label_col)
            draw_text(draw, (x, y + lsize * 1.15), v, vf, dark)
        y += step
    if not back_of_card and rng.random() < 0.6:
        # A signature.
        sig = np.zeros((h, w), np.uint8)
        sx, sy = fx0 + rng.uniform(0, 0.3) * w, bottom - 2.5 * s
        t = np.linspace(0, 1, 200)
        pts = np.stack([sx + t * 30 * s, sy + 2 * s * np.sin(t * rng.uniform(8, 20)) * np.cos(t * 5)], 1).astype(np.int32)
        cv2.polylines(sig, [pts], False, 255, max(1, int(0.3 * s)), cv2.LINE_AA)
        arr = np.asarray(pil, dtype=np.float32).copy()
        blend_layer(arr, sig, (20, 30, 110), 0.8)
        pil = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8))
        draw = ImageDraw.Draw(pil)
    img = np.asarray(pil, dtype=np.float32).copy()

    geometry = []
    if with_zone:
        geometry = draw_zone(rng, img, lines, s, hmm, w, level, conditions)
        # Captions, frames and notes near the zone, as specimen pictures carry.
        if level != "clean" and rng.random() < (0.12 if level == "mild" else 0.25):
            conditions["caption"] = True
            pil = Image.fromarray(np.clip(img, 0, 255).astype(np.uint8))
            draw = ImageDraw.Draw(pil)
            ys = [g[0][1] for g in geometry]
            capmm = geometry[0][2] / s
            ytop, ybot = min(ys) - capmm * 1.2 * s, max(ys) + capmm * 1.2 * s
            xl = min(g[0][0] for g in geometry) - 1.5 * s
            xr = max(g[1][0] for g in geometry) + 1.5 * s
            colr = (int(rng.uniform(150, 230)), int(rng.uniform(0, 60)), int(rng.uniform(0, 60)))
            draw.rectangle([xl, ytop, xr, ybot], outline=colr, width=max(1, int(0.35 * s)))
            cap = str(rng.choice(["Machine Readable Zone", "MRZ", "ZONE DE LECTURE AUTOMATIQUE", "SPECIMEN", "Fig. 3"]))
            draw_text(draw, (xl + 2 * s, ytop - 0.6 * s), cap, font("DejaVuSans-Bold.ttf", rng.uniform(2.2, 3.5) * s), colr, "ld")
            img = np.asarray(pil, dtype=np.float32).copy()
        else:
            conditions["caption"] = False
    # Hologram: an iridescent patch.
    if level != "clean" and rng.random() < (0.15 if level == "mild" else 0.35):
        conditions["hologram"] = True
        hw_, hh_ = int(rng.uniform(12, 30) * s), int(rng.uniform(10, 22) * s)
        hx = int(rng.uniform(0, max(1, w - hw_)))
        hy = int(rng.uniform(0.3, 1.0) * max(1, h - hh_))
        yy, xx = np.mgrid[0:hh_, 0:hw_].astype(np.float32)
        phase = (xx * rng.uniform(0.02, 0.08) + yy * rng.uniform(0.02, 0.08)) / s * 10
        rainbow = np.stack([np.sin(phase), np.sin(phase + 2.1), np.sin(phase + 4.2)], -1) * 60 + 200
        alpha = rng.uniform(0.15, 0.45) * (cv2.GaussianBlur(np.ones((hh_, hw_), np.float32), (0, 0), 1))[..., None]
        sub = img[hy:hy + hh_, hx:hx + hw_]
        img[hy:hy + hh_, hx:hx + hw_] = sub * (1 - alpha[: sub.shape[0], : sub.shape[1]]) + rainbow[: sub.shape[0], : sub.shape[1]] * alpha[: sub.shape[0], : sub.shape[1]]
    else:
        conditions["hologram"] = False
    mask = np.zeros((h, w), np.uint8)
    radius = int((rng.uniform(2.5, 3.5) if card else rng.uniform(0, 1.5)) * s)
    cv2.rectangle(mask, (radius, 0), (w - 1 - radius, h - 1), 255, -1)
    cv2.rectangle(mask, (0, radius), (w - 1, h - 1 - radius), 255, -1)
    for cx, cy in ((radius, radius), (w - 1 - radius, radius), (radius, h - 1 - radius), (w - 1 - radius, h - 1 - radius)):
        cv2.circle(mask, (cx, cy), radius, 255, -1, cv2.LINE_AA)
    return img, mask, geometry


def draw_zone(rng, img, lines, s, hmm, w, level, conditions):
    h = img.shape[0]
    nlines, ncells = len(lines), len(lines[0])
    pitch = PITCH_MM * rng.uniform(0.985, 1.015) * s
    line_gap = rng.uniform(3.8, 4.6) * s
    size_scale = rng.uniform(0.93, 1.04)
    font_px = pitch / OCRB_ADVANCE * size_scale
    sharp = level != "clean" and rng.random() < 0.15
    fnt = ImageFont.truetype(OCRB_SHARP if sharp else OCRB, max(4, int(round(font_px))))
    cap = -fnt.getbbox("H", anchor="ls")[1]
    conditions["font"] = "ocrb-sharp" if sharp else "ocrb"
    x0 = (w - ncells * pitch) / 2 + rng.uniform(-1.0, 1.0) * s
    bottom_margin = rng.uniform(2.5, 5.0) * s
    y_last = h - bottom_margin - cap / 2
    ys = [y_last - (nlines - 1 - i) * line_gap for i in range(nlines)]
    ss = 3 if s < 12 else 2  # supersampled ink, so that weights can be moved by fractions of a stroke
    mask = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(mask)
    fss = ImageFont.truetype(OCRB_SHARP if sharp else OCRB, max(4, int(round(font_px * ss))))
    jitter = 0.0 if level == "clean" else 0.04 * pitch
    centres = []
    for line, yc in zip(lines, ys):
        centres.append([])
        for i, ch in enumerate(line):
            cx = x0 + (i + 0.5) * pitch + rng.normal(0, jitter * 0.3)
            base = yc + cap / 2 + rng.normal(0, jitter * 0.3)
            d.text((cx * ss, base * ss), ch, font=fss, fill=255, anchor="ms")
            centres[-1].append((cx, base - cap / 2))
    m = np.asarray(mask, np.float32) / 255.0
    # Print weight: blur, then threshold higher (lighter) or lower (heavier).
    weight = 0.0
    if level != "clean" and rng.random() < (0.25 if level == "mild" else 0.45):
        weight = float(rng.choice([-1, 1]) * rng.uniform(0.3, 1.0))
    conditions["weight"] = round(weight, 2)
    sigma = 0.045 * s * ss
    mb = cv2.GaussianBlur(m, (0, 0), sigma)
    level_t = 0.5 + 0.3 * weight
    m = np.clip((mb - (level_t - 0.18)) / 0.36, 0, 1)
    m = cv2.resize(m, (w, h), interpolation=cv2.INTER_AREA)
    ink = (rng.uniform(5, 45), rng.uniform(5, 45), rng.uniform(5, 60)) if rng.random() < 0.8 else (15, 20, rng.uniform(60, 110))
    density = rng.uniform(0.85, 1.0)
    a = (m * density)[..., None]
    img[:] = img * (1 - a) + np.array(ink, np.float32)[None, None, :] * a
    # Coloured security lines across the zone, printed over or under it.
    if level != "clean" and rng.random() < (0.2 if level == "mild" else 0.5):
        conditions["security_lines"] = True
        sl = np.zeros((h, w), np.uint8)
        ytop, ybot = ys[0] - cap, ys[-1] + cap
        for _ in range(int(rng.integers(1, 5))):
            xs = np.linspace(0, w, 300)
            yb = rng.uniform(ytop, ybot)
            yv = yb + rng.uniform(0.5, 3) * s * np.sin(xs / (rng.uniform(5, 40) * s) + rng.uniform(0, 6)) + (xs - w / 2) * rng.uniform(-0.05, 0.05)
            cv2.polylines(sl, [np.stack([xs, yv], 1).astype(np.int32)], False, 255, max(1, int(rng.uniform(0.1, 0.45) * s)), cv2.LINE_AA)
        blend_layer(img, sl, random_ink(rng, rng.random() < 0.6), rng.uniform(0.4, 0.9))
    else:
        conditions["security_lines"] = False
    return [((x0, yc), (x0 + ncells * pitch, yc), float(cap), cells) for yc, cells in zip(ys, centres)]


# ---------------------------------------------------------------- the scene and the camera

def background(rng, W, H, conditions, level):
    kind = "scanner" if level == "clean" else str(rng.choice(["wood", "cloth", "busy", "desk", "scanner", "dark"]))
    conditions["background"] = kind
    if kind == "scanner":
        v = rng.uniform(225, 252)
        return np.full((H, W, 3), v, np.float32) + rng.normal(0, 1.0, (H, W, 1)).astype(np.float32)
    small_w, small_h = max(8, W // 4), max(8, H // 4)
    if kind == "wood":
        yy, xx = np.mgrid[0:small_h, 0:small_w].astype(np.float32)
        ang = rng.uniform(0, math.pi)
        u = xx * math.cos(ang) + yy * math.sin(ang)
        v = -xx * math.sin(ang) + yy * math.cos(ang)
        noise = cv2.resize(rng.normal(0, 1, (16, 16)).astype(np.float32), (small_w, small_h), interpolation=cv2.INTER_CUBIC)
        grain = np.sin(v / rng.uniform(3, 9) + noise * 3 + np.sin(u / 60) * 2)
        base = np.array([rng.uniform(110, 180), rng.uniform(70, 120), rng.uniform(30, 70)], np.float32)
        img = base[None, None] * (0.85 + 0.15 * grain[..., None])
    elif kind in ("cloth", "dark"):
        base = np.array([rng.uniform(10, 60), rng.uniform(10, 60), rng.uniform(10, 70)], np.float32)
        img = base[None, None] + rng.normal(0, 6, (small_h, small_w, 1)).astype(np.float32)
        yy, xx = np.mgrid[0:small_h, 0:small_w]
        img += (((xx + yy) % 3 == 0) * 5.0)[..., None]
    elif kind == "desk":
        base = np.array([rng.uniform(150, 220)] * 3, np.float32) + rng.normal(0, 10, 3).astype(np.float32)
        img = base[None, None] + rng.normal(0, 3, (small_h, small_w, 1)).astype(np.float32)
    else:  # busy: printed matter, shapes and text
        img = np.full((small_h, small_w, 3), rng.uniform(120, 230), np.float32)
        for _ in range(60):
            c = tuple(float(x) for x in rng.uniform(0, 255, 3))
            p1 = (int(rng.integers(0, small_w)), int(rng.integers(0, small_h)))
            if rng.random() < 0.5:
                cv2.rectangle(img, p1, (p1[0] + int(rng.integers(5, small_w // 3)), p1[1] + int(rng.integers(5, small_h // 3))), c, -1)
            else:
                cv2.circle(img, p1, int(rng.integers(3, small_w // 6)), c, int(rng.choice([-1, 2])))
        pil = Image.fromarray(np.clip(img, 0, 255).astype(np.uint8))
        d = ImageDraw.Draw(pil)
        for _ in range(25):
            d.text((int(rng.integers(0, small_w)), int(rng.integers(0, small_h))), "".join(rng.choice(list("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 <"), int(rng.integers(5, 30)))),
                   font=font(str(rng.choice(LABEL_FONTS)), rng.uniform(6, 20)), fill=tuple(int(x) for x in rng.uniform(0, 120, 3)))
        img = np.asarray(pil, np.float32)
    return cv2.resize(img, (W, H), interpolation=cv2.INTER_LINEAR)


def camera_homography(rng, page_w, page_h, W, H, roll_deg, pitch_deg, yaw_deg, fill, offset):
    """Page pixel corners -> picture: the page plane turned in 3-D and seen through a pinhole, then
    scaled so that its larger side spans `fill` of the picture's matching side."""
    corners = np.array([[0, 0], [page_w, 0], [page_w, page_h], [0, page_h]], np.float64)
    c = corners - [page_w / 2, page_h / 2]
    pts3 = np.c_[c, np.zeros(4)]
    rx, ry, rz = map(math.radians, (pitch_deg, yaw_deg, roll_deg))
    Rx = np.array([[1, 0, 0], [0, math.cos(rx), -math.sin(rx)], [0, math.sin(rx), math.cos(rx)]])
    Ry = np.array([[math.cos(ry), 0, math.sin(ry)], [0, 1, 0], [-math.sin(ry), 0, math.cos(ry)]])
    Rz = np.array([[math.cos(rz), -math.sin(rz), 0], [math.sin(rz), math.cos(rz), 0], [0, 0, 1]])
    p = pts3 @ (Rz @ Ry @ Rx).T
    dist = max(page_w, page_h) * 1.6
    proj = p[:, :2] / (p[:, 2:3] + dist) * dist
    lo, hi = proj.min(0), proj.max(0)
    span = hi - lo
    scale = min(W * fill / span[0], H * fill / span[1])
    proj = (proj - (lo + hi) / 2) * scale + [W / 2 + offset[0] * W, H / 2 + offset[1] * H]
    return cv2.getPerspectiveTransform(corners.astype(np.float32), proj.astype(np.float32)), scale


def warp_points(Hm, pts):
    p = np.asarray(pts, np.float64).reshape(-1, 1, 2)
    return cv2.perspectiveTransform(p, Hm).reshape(-1, 2)


def curve_map(w, h, amount):
    """A page bent like a booklet: rows sag by amount * (2x/w - 1)^2 of the page height."""
    xx, yy = np.meshgrid(np.arange(w, dtype=np.float32), np.arange(h, dtype=np.float32))
    u = 2 * xx / w - 1
    dy = amount * h * (u * u - 0.3)
    return xx, yy - dy, lambda x, y: (x, y + amount * h * ((2 * x / w - 1) ** 2 - 0.3))  # where a page point lands


def conditions_for(rng, level):
    c = {}
    if level == "clean":
        c.update(tilt_deg=0.0, rotation=0, keystone_deg=0.0, curvature=0.0, blur=0.0, motion=0.0, noise=0.0,
                 light=0.0, shadow=False, glare=False, sharpen=0.0, jpeg_quality=0, subsampling="", double_jpeg=False,
                 mode=str(rng.choice(["scan", "photo"])), megapixels=float(rng.choice([1.0, 2.0, 3.0])), two_docs=False)
        return c
    hard = level == "hard"
    c["tilt_deg"] = round(float(rng.uniform(-20, 20) if hard else rng.uniform(-5, 5)), 2)
    c["rotation"] = int(rng.choice([0, 90, 180, 270], p=[0.7, 0.1, 0.1, 0.1] if hard else [0.88, 0.04, 0.04, 0.04]))
    c["keystone_deg"] = round(float(rng.uniform(0, 28) if hard else rng.uniform(0, 8)), 2)
    c["curvature"] = round(float(rng.uniform(0, 0.035) if hard and rng.random() < 0.5 else (rng.uniform(0, 0.01) if rng.random() < 0.3 else 0.0)), 4)
    c["blur"] = round(float(rng.uniform(0, 2.0) if hard else rng.uniform(0, 0.8)), 2)
    c["motion"] = round(float(rng.uniform(0, 4) if hard and rng.random() < 0.3 else 0.0), 2)
    c["noise"] = round(float(rng.uniform(0, 10) if hard else rng.uniform(0, 3)), 2)
    c["light"] = round(float(rng.uniform(0, 0.5) if hard else rng.uniform(0, 0.2)), 2)
    c["shadow"] = bool(rng.random() < (0.35 if hard else 0.1))
    c["glare"] = bool(rng.random() < (0.35 if hard else 0.1))
    c["sharpen"] = round(float(rng.uniform(0.5, 2.0) if rng.random() < (0.35 if hard else 0.2) else 0.0), 2)
    c["jpeg_quality"] = int(rng.integers(25, 96) if hard else rng.integers(60, 96))
    c["subsampling"] = str(rng.choice(["4:4:4", "4:2:2", "4:2:0"], p=[0.15, 0.15, 0.7]))
    c["double_jpeg"] = bool(rng.random() < (0.3 if hard else 0.1))
    c["mode"] = str(rng.choice(["scan", "photo"], p=[0.25, 0.75]))
    c["megapixels"] = float(rng.choice([0.3, 0.8, 2.0, 3.0, 5.0, 8.0, 12.0] if hard else [0.8, 2.0, 3.0, 5.0]))
    c["two_docs"] = bool(rng.random() < (0.15 if hard else 0.05))
    return c


def make_picture(seed, level, document=None):
    """One picture: (encoded bytes, extension, truth dict)."""
    person_rng = np.random.default_rng([seed, 7])
    rng = np.random.default_rng([seed, 11 + LEVELS.index(level)])
    if document is None:
        document = str(person_rng.choice(DOCUMENTS, p=[0.45, 0.2, 0.08, 0.1, 0.1, 0.07]))
    p = make_person(person_rng, document)
    lines, doc_number = make_zone(person_rng, document, p)
    if level != "clean" and rng.random() < 0.04:
        lines = spoil_a_check_digit(rng, document, lines)
    checks_valid = zone_checks_hold(document, lines)
    c = conditions_for(rng, level)
    (wmm, hmm), _ = SHAPES[document]

    # Picture size and the page's resolution in it.
    if c["mode"] == "scan":
        widths = {"clean": [800, 1000, 1400], "mild": [400, 500, 800, 1200], "hard": [250, 300, 380, 500, 800, 1200]}
        target_w = int(rng.choice(widths[level]))
        fill = rng.uniform(0.85, 0.97)
        # A 250-pixel scan of a card is about 3 px/mm: the smallest pictures people send.
        target_w = max(target_w, int(math.ceil(2.9 * wmm / fill)))
        W = target_w
        H = int(round(W * (hmm / wmm) / fill * rng.uniform(0.95, 1.05)))
        px_per_mm = W * fill / wmm
        if c["rotation"] in (90, 270):
            W, H = H, W
    else:
        mp = c["megapixels"] * 1e6
        aspect = 4 / 3 if rng.random() < 0.7 else 16 / 9
        W = int(math.sqrt(mp * aspect))
        H = int(W / aspect)
        if rng.random() < 0.3:
            W, H = H, W
        fill = rng.uniform(0.45, 0.92) if level != "clean" else rng.uniform(0.7, 0.9)
        px_per_mm = min(W, H) * fill / max(wmm, hmm) if W < H else W * fill / wmm
        if px_per_mm < 3.0:  # below that a person no longer reads the zone either
            fill = min(0.95, fill * 3.0 / px_per_mm)
            px_per_mm = min(W, H) * fill / max(wmm, hmm) if W < H else W * fill / wmm
    c["two_docs"] = c["two_docs"] and c["mode"] == "photo"
    s = float(np.clip(px_per_mm * 1.3, 7.0, 34.0))
    img, mask, geometry = render_page(rng, document, p, lines, s, level, c)
    ph, pw = mask.shape

    if c["curvature"] > 0:
        mx, my, fwd = curve_map(pw, ph, c["curvature"])
        # remap takes for each output pixel its source: source y = y - dy(x) for the forward sag.
        img = cv2.remap(img, mx, my, cv2.INTER_LINEAR, borderMode=cv2.BORDER_REPLICATE)
        mask = cv2.remap(mask, mx, my, cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT, borderValue=0)
        img *= 1 - 0.25 * np.abs(2 * np.arange(pw, dtype=np.float32)[None, :, None] / pw - 1) ** 3 * min(1, c["curvature"] * 25)
    else:
        fwd = lambda x, y: (x, y)

    roll = c["rotation"] + c["tilt_deg"]
    ks = c["keystone_deg"]
    pitch = rng.uniform(-ks, ks)
    yaw = math.copysign(math.sqrt(max(0.0, ks * ks - pitch * pitch)), rng.uniform(-1, 1))
    offset = (rng.uniform(-0.08, 0.08), rng.uniform(-0.08, 0.08)) if c["mode"] == "photo" else (0.0, 0.0)
    fill_used = fill
    if c["two_docs"]:
        fill_used = fill * 0.55
        offset = (offset[0] * 0.3 + (0.22 if rng.random() < 0.5 else -0.22), offset[1] * 0.3)
    Hm, scale = camera_homography(rng, pw, ph, W, H, roll, pitch, yaw, fill_used, offset)

    scene = background(rng, W, H, c, level)
    if c["two_docs"]:
        # The card's front (or another page without a zone) beside it.
        front_doc = document if document in ("id-card", "residence-card", "id-card-td2") else "id-card"
        f_img, f_mask, _ = render_page(rng, front_doc, p, [], s, "clean", {}, with_zone=False)
        fH, _ = camera_homography(rng, f_mask.shape[1], f_mask.shape[0], W, H, c["tilt_deg"] * 0.5 + rng.uniform(-5, 5) + c["rotation"],
                                  pitch * 0.5, yaw * 0.5, fill_used, (-offset[0], offset[1]))
        composite(scene, f_img, f_mask, fH, scale)
    composite(scene, img, mask, Hm, scale)

    # Truth geometry through the same transforms.
    geo = []
    for (a, b, cap, cells) in geometry:
        a2 = warp_points(Hm, [fwd(*a)])[0]
        b2 = warp_points(Hm, [fwd(*b)])[0]
        mid = ((a[0] + b[0]) / 2, a[1])
        top = warp_points(Hm, [fwd(mid[0], mid[1] - cap / 2)])[0]
        bot = warp_points(Hm, [fwd(mid[0], mid[1] + cap / 2)])[0]
        # Perspective is not uniform along a line: every cell's own centre, through the same transforms.
        centres = warp_points(Hm, [fwd(x, y) for x, y in cells])
        geo.append({"p0": [round(float(a2[0]), 1), round(float(a2[1]), 1)], "p1": [round(float(b2[0]), 1), round(float(b2[1]), 1)],
                    "height": round(float(np.hypot(*(top - bot))), 2),
                    "cells": [[round(float(x), 1), round(float(y), 1)] for x, y in centres]})
    ncells = len(lines[0])
    zone_pxmm = float(np.mean([math.hypot(g["p1"][0] - g["p0"][0], g["p1"][1] - g["p0"][1]) for g in geo])) / (ncells * PITCH_MM)
    c["px_per_mm"] = round(zone_pxmm, 2)
    c["glyph_height_px"] = round(float(np.mean([g["height"] for g in geo])), 1)

    camera(rng, scene, c, warp_points(Hm, [[0, 0], [pw, 0], [pw, ph], [0, ph]]))
    out = np.clip(scene, 0, 255).astype(np.uint8)
    c["width"], c["height"] = int(out.shape[1]), int(out.shape[0])
    data, ext = encode(rng, out, c)
    last, given = split_name(lines[2] if len(lines) == 3 else lines[0][5:])
    if document in ("id-card", "residence-card"):
        nat_field = lines[1][15:18]
    else:
        nat_field = lines[1][10:13]
    truth = {
        "kind": KIND[(len(lines), ncells)], "document": document, "lines": lines,
        "country": lines[0][2:5].replace("<", ""), "nationality": nat_field.replace("<", ""),
        "lastName": last, "name": given, "docNumber": doc_number.rstrip("<"),
        "birthDate": p["birth"], "expDate": p["exp"], "sex": p["sex"] if p["sex"] in ("M", "F") else "",
        "checks_valid": bool(checks_valid), "seed": int(seed), "level": level, "held_back": seed % 5 == 0,
        "generator": "make-document-photos", "conditions": c, "geometry": geo,
    }
    return data, ext, truth


def composite(scene, img, mask, Hm, scale):
    H, W = scene.shape[:2]
    if scale < 0.8:
        sigma = 0.45 / scale
        img = cv2.GaussianBlur(img, (0, 0), sigma)
        mask = cv2.GaussianBlur(mask, (0, 0), sigma)
    # Warp only the page's bounding box in the picture: 12-megapixel scenes stay quick.
    ph, pw = mask.shape
    quad = warp_points(Hm, [[0, 0], [pw, 0], [pw, ph], [0, ph]])
    x0, y0 = np.floor(np.clip(quad.min(0) - 2, 0, [W, H])).astype(int)
    x1, y1 = np.ceil(np.clip(quad.max(0) + 2, 0, [W, H])).astype(int)
    if x1 <= x0 or y1 <= y0:
        return
    T = np.array([[1, 0, -x0], [0, 1, -y0], [0, 0, 1]], np.float64) @ Hm
    wi = cv2.warpPerspective(img, T, (x1 - x0, y1 - y0), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_REPLICATE)
    wm = cv2.warpPerspective(mask, T, (x1 - x0, y1 - y0), flags=cv2.INTER_LINEAR, borderValue=0).astype(np.float32)[..., None] / 255
    region = scene[y0:y1, x0:x1]
    region[:] = region * (1 - wm) + wi * wm


def camera(rng, img, c, quad):
    H, W = img.shape[:2]
    if c["light"] > 0:
        ang = rng.uniform(0, 2 * math.pi)
        yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
        g = ((xx - W / 2) * math.cos(ang) + (yy - H / 2) * math.sin(ang)) / max(W, H)
        r = np.hypot(xx - W * rng.uniform(0.2, 0.8), yy - H * rng.uniform(0.2, 0.8)) / max(W, H)
        f = 1 - c["light"] * (0.6 * (g + 0.5) + 0.4 * r)
        img *= np.clip(f, 0.25, 1.2)[..., None]
    if c["shadow"]:
        m = np.zeros((H, W), np.float32)
        pts = np.array([[rng.uniform(-0.2, 1.2) * W, rng.uniform(-0.2, 1.2) * H] for _ in range(4)], np.int32)
        edge = rng.choice(4)
        pts[0] = [[0, 0], [W, 0], [W, H], [0, H]][edge]
        cv2.fillPoly(m, [cv2.convexHull(pts)], 1.0)
        m = cv2.GaussianBlur(m, (0, 0), max(W, H) * rng.uniform(0.01, 0.05))
        img *= (1 - rng.uniform(0.25, 0.6) * m)[..., None]
    if c["glare"]:
        # A reflection of the lamp on the laminate: somewhere on the page, the zone end as likely.
        yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
        t = rng.uniform(0, 1, 2)
        top = quad[0] + (quad[1] - quad[0]) * t[0]
        bottom = quad[3] + (quad[2] - quad[3]) * t[0]
        cx, cy = top + (bottom - top) * (0.5 + 0.5 * t[1])
        side = float(np.hypot(*(quad[1] - quad[0])))
        sx, sy = rng.uniform(0.05, 0.3) * side, rng.uniform(0.03, 0.15) * side
        spot = np.exp(-(((xx - cx) / sx) ** 2 + ((yy - cy) / sy) ** 2))
        img += (spot * rng.uniform(120, 320))[..., None]
    if c["blur"] > 0.05:
        img[:] = cv2.GaussianBlur(img, (0, 0), c["blur"] * max(1.0, W / 2000))
    if c["motion"] > 0.5:
        n = int(round(c["motion"] * max(1.0, W / 2000))) * 2 + 1
        k = np.zeros((n, n), np.float32)
        ang = rng.uniform(0, math.pi)
        cv2.line(k, (int(n / 2 - n / 2 * math.cos(ang)), int(n / 2 - n / 2 * math.sin(ang))),
                 (int(n / 2 + n / 2 * math.cos(ang)), int(n / 2 + n / 2 * math.sin(ang))), 1.0, 1)
        img[:] = cv2.filter2D(img, -1, k / max(k.sum(), 1))
    if c["noise"] > 0:
        img += rng.normal(0, c["noise"], img.shape[:2] + (1,)).astype(np.float32)
        img += rng.normal(0, c["noise"] * 0.5, img.shape).astype(np.float32)
    if c["sharpen"] > 0:
        b = cv2.GaussianBlur(img, (0, 0), 1.0 * max(1.0, W / 2500))
        img[:] = img + c["sharpen"] * (img - b)


def encode(rng, img, c):
    pil = Image.fromarray(img)
    if c["jpeg_quality"] == 0:
        buf = io.BytesIO()
        pil.save(buf, "PNG")
        return buf.getvalue(), "png"
    sub = {"4:4:4": 0, "4:2:2": 1, "4:2:0": 2}[c["subsampling"]]
    if c["double_jpeg"]:
        buf = io.BytesIO()
        pil.save(buf, "JPEG", quality=int(rng.integers(50, 96)), subsampling=2)
        pil = Image.open(io.BytesIO(buf.getvalue())).convert("RGB")
        if rng.random() < 0.5:
            f = rng.uniform(0.7, 0.95)
            pil = pil.resize((max(1, int(pil.width * f)), max(1, int(pil.height * f))), Image.BILINEAR)
            c["rescaled"] = round(float(f), 3)
    buf = io.BytesIO()
    pil.save(buf, "JPEG", quality=c["jpeg_quality"], subsampling=sub, optimize=False)
    return buf.getvalue(), "jpg"


def scale_geometry(truth):
    """Geometry in the stored picture when the second JPEG pass resized it."""
    f = truth["conditions"].get("rescaled")
    if not f:
        return
    for g in truth["geometry"]:
        g["p0"] = [round(v * f, 1) for v in g["p0"]]
        g["p1"] = [round(v * f, 1) for v in g["p1"]]
        g["height"] = round(g["height"] * f, 2)
        g["cells"] = [[round(x * f, 1), round(y * f, 1)] for x, y in g["cells"]]
    truth["conditions"]["px_per_mm"] = round(truth["conditions"]["px_per_mm"] * f, 2)
    truth["conditions"]["glyph_height_px"] = round(truth["conditions"]["glyph_height_px"] * f, 1)


def job(args):
    index, seed, level, document, out = args
    data, ext, truth = make_picture(seed, level, document)
    scale_geometry(truth)
    name = f"{level}-{seed:06d}.{ext}"
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    truth = {"file": name, **truth}
    if ext == "jpg":
        with Image.open(os.path.join(out, name)) as im:
            truth["conditions"]["width"], truth["conditions"]["height"] = im.size
    return index, truth


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--level", choices=LEVELS, required=True)
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1, help="seed of the first picture; picture i has seed+i")
    ap.add_argument("--document", choices=DOCUMENTS)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    work = [(i, a.seed + i, a.level, a.document, a.out) for i in range(a.count)]
    rows = [None] * a.count
    cv2.setNumThreads(1)
    with multiprocessing.Pool(a.jobs) as pool:
        for index, truth in pool.imap_unordered(job, work):
            rows[index] = truth
    with open(os.path.join(a.out, "truth.jsonl"), "w", encoding="utf-8") as f:
        for t in rows:
            f.write(json.dumps(t, ensure_ascii=False) + "\n")
    held = sum(1 for t in rows if t["held_back"])
    print(f"{a.count} pictures in {a.out} ({held} held back)", file=sys.stderr)


if __name__ == "__main__":
    main()
