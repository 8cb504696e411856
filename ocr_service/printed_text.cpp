#include "printed_text.h"

#include <tesseract/capi.h>

#include <dlfcn.h>

#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <type_traits>

namespace {

// A mean over a (2r+1)-pixel run along each row, then along each column, edges clamped.
GrayImage boxBlur(const GrayImage &src, int r)
{
    GrayImage tmp(src.width, src.height), out(src.width, src.height);
    auto run = [r](const uint8_t *in, uint8_t *o, int n, int step) {
        int sum = 0;
        for (int i = -r - 1; i < r; ++i)
            sum += in[std::clamp(i, 0, n - 1) * step];
        for (int i = 0; i < n; ++i) {
            sum += in[std::min(i + r, n - 1) * step] - in[std::clamp(i - r - 1, 0, n - 1) * step];
            o[i * step] = uint8_t(sum / (2 * r + 1));
        }
    };
    for (int y = 0; y < src.height; ++y)
        run(src.row(y), tmp.row(y), src.width, 1);
    for (int x = 0; x < src.width; ++x)
        run(tmp.pixels.data() + x, out.pixels.data() + x, src.height, src.width);
    return out;
}

// The picture with its edges steepened by `amount`, an unsharp mask whose blur spreads about a
// sixth of a glyph's height: Tesseract reads blurred print far better so.
GrayImage sharpened(const GrayImage &src, int glyph, float amount)
{
    const int r = std::max(1, glyph / 6);
    const GrayImage soft = boxBlur(boxBlur(boxBlur(src, r), r), r);
    GrayImage out(src.width, src.height);
    for (size_t i = 0; i < src.pixels.size(); ++i)
        out.pixels[i]
            = uint8_t(std::clamp(src.pixels[i] + amount * (src.pixels[i] - soft.pixels[i]), 0.0f, 255.0f));
    return out;
}

// The largest straightened rectangle read, in pixels: a bound on the time one reading takes.
constexpr double kMostPixels = 1.6e6;
// The most lines read: a page holds a few dozen, a picture of nothing but noise would take minutes.
constexpr size_t kMostLines = 40;
// A character Tesseract chose with at least this confidence, where no other letter or digit it
// weighed there came to the second, is one it was sure of. Its confidences run from 0 to 100:
// plainly printed capitals come out at 92 to 95 with no rival at all, while the misread glyphs of
// blurred print that fitted a zone's doubtful cells (an 8 read S, a G read O) came out at 77 to 87
// with a rival of 40 to 76, and once at 90 with none, in a look whose other glyphs did not fit.
constexpr float kSureChoice = 90;
constexpr float kDoubtfulRival = 10;

// Tesseract's C interface, loaded with its English model on first use, once per process: most
// pictures never need it, and linking it would load some forty libraries into every reading.
struct Tesseract
{
    TessBaseAPI *api = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetRectangle) setRectangle = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessResultIteratorGetPageIterator) pageIterator = nullptr;
    decltype(&TessPageIteratorIsAtBeginningOf) atBeginningOf = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) symbolText = nullptr;
    decltype(&TessResultIteratorGetChoiceIterator) choices = nullptr;
    decltype(&TessChoiceIteratorGetUTF8Text) choiceText = nullptr;
    decltype(&TessChoiceIteratorConfidence) choiceConfidence = nullptr;
    decltype(&TessChoiceIteratorNext) nextChoice = nullptr;
    decltype(&TessChoiceIteratorDelete) deleteChoices = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
};

const Tesseract *engine()
{
    static const std::optional<Tesseract> loaded = []() -> std::optional<Tesseract> {
        void *lib = dlopen("libtesseract.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return std::nullopt;
        auto fn = [lib](auto &out, const char *name) {
            out = reinterpret_cast<std::remove_reference_t<decltype(out)>>(dlsym(lib, name));
            return out != nullptr;
        };
        Tesseract t;
        decltype(&TessBaseAPICreate) create = nullptr;
        decltype(&TessBaseAPISetVariable) setVariable = nullptr;
        decltype(&TessBaseAPIInit2) init = nullptr;
        if (!fn(create, "TessBaseAPICreate") || !fn(setVariable, "TessBaseAPISetVariable")
            || !fn(init, "TessBaseAPIInit2") || !fn(t.setPageSegMode, "TessBaseAPISetPageSegMode")
            || !fn(t.setSourceResolution, "TessBaseAPISetSourceResolution")
            || !fn(t.setImage, "TessBaseAPISetImage") || !fn(t.setRectangle, "TessBaseAPISetRectangle")
            || !fn(t.recognize, "TessBaseAPIRecognize") || !fn(t.iterator, "TessBaseAPIGetIterator")
            || !fn(t.pageIterator, "TessResultIteratorGetPageIterator")
            || !fn(t.atBeginningOf, "TessPageIteratorIsAtBeginningOf")
            || !fn(t.next, "TessResultIteratorNext") || !fn(t.symbolText, "TessResultIteratorGetUTF8Text")
            || !fn(t.choices, "TessResultIteratorGetChoiceIterator")
            || !fn(t.choiceText, "TessChoiceIteratorGetUTF8Text")
            || !fn(t.choiceConfidence, "TessChoiceIteratorConfidence")
            || !fn(t.nextChoice, "TessChoiceIteratorNext") || !fn(t.deleteChoices, "TessChoiceIteratorDelete")
            || !fn(t.deleteIterator, "TessResultIteratorDelete") || !fn(t.deleteText, "TessDeleteText")
            || !fn(t.clear, "TessBaseAPIClear"))
            return std::nullopt;
        t.api = create();
        if (!t.api)
            return std::nullopt;
        // Tesseract writes its notices to stderr unless told otherwise; every failure of this
        // process is one line of its own.
        setVariable(t.api, "debug_file", "/dev/null");
        if (init(t.api, nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
            return std::nullopt;
        // Every glyph the model weighed at each character, not only the one it chose.
        setVariable(t.api, "lstm_choice_mode", "2");
        return t;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace

QList<PrintedLine> readPrintedLines(const GrayImage &image, QPointF origin, QPointF across, QPointF down,
    double glyphHeight, PrintedLook look)
{
    const double wide = std::hypot(across.x(), across.y()), tall = std::hypot(down.x(), down.y());
    if (image.isEmpty() || glyphHeight <= 0 || wide < 1 || tall < 1)
        return {};
    double scale = look.glyph / glyphHeight; // straightened pixels per picture pixel
    scale = std::min(scale, std::sqrt(kMostPixels / (wide * tall)));
    const int w = int(wide * scale), h = int(tall * scale);
    if (w < 16 || h < 16)
        return {};
    const Tesseract *tess = engine();
    if (!tess)
        return {};

    // Several samples per pixel where the rectangle is reduced, one where it is enlarged.
    const QPointF u = across / w, v = down / h;
    const int ss = std::clamp(int(std::ceil(1 / scale)), 1, 4);
    GrayImage straight(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const QPointF p = origin + (x + (sx + 0.5) / ss) * u + (y + (sy + 0.5) / ss) * v;
                    acc += sampleBilinear(image, float(p.x()), float(p.y()));
                }
            straight.at(x, y) = uint8_t(std::clamp(acc / (ss * ss), 0.0f, 255.0f));
        }

    if (const QString dump = qEnvironmentVariable("KELMOR_OCR_DUMP"); !dump.isEmpty())
        straight.toQImage().save(dump + "/printed.png");

    // The lines of print, found as runs of glyph-sized dark marks side by side: Tesseract's own
    // layout analysis loses most of them among a photo, security print and glare.
    const int g = std::max(4, int(std::lround(scale * glyphHeight)));
    const int window = (g * 3 / 5) | 1;
    const GrayImage ink = blackHat(straight, window, window);
    const GrayImage marks = threshold(ink, std::max(16, otsuThreshold(ink)));
    if (const QString dump = qEnvironmentVariable("KELMOR_OCR_DUMP"); !dump.isEmpty())
        marks.toQImage().save(dump + "/printed-marks.png");
    std::vector<ComponentBox> glyphs;
    for (const ComponentBox &c : connectedComponents(marks))
        if (c.height() >= 0.3 * g && c.height() <= 1.6 * g && c.area >= 0.02 * g * g)
            glyphs.push_back(c);
    std::sort(glyphs.begin(), glyphs.end(),
        [](const ComponentBox &a, const ComponentBox &b) { return a.x0 < b.x0; });
    // Marks whose heights overlap by half, centred alike, that stand at most a little more than the
    // taller one's height apart join one line.
    std::vector<int> parent(glyphs.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            const ComponentBox &a = glyphs[i], &b = glyphs[j];
            if (b.x0 - a.x1 > 2 * g)
                break;
            const int tallest = std::max(a.height(), b.height());
            if (b.x0 - a.x1 > 1.2 * tallest)
                continue;
            const int overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1;
            if (overlap >= 0.5 * std::min(a.height(), b.height())
                && std::abs((a.y0 + a.y1) - (b.y0 + b.y1)) < 0.5 * tallest)
                parent[root(int(j))] = root(int(i));
        }
    std::map<int, ComponentBox> boxes;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const ComponentBox &c = glyphs[i];
        const int r = root(int(i));
        auto [it, fresh] = boxes.try_emplace(r, c);
        if (!fresh) {
            it->second.x0 = std::min(it->second.x0, c.x0), it->second.y0 = std::min(it->second.y0, c.y0);
            it->second.x1 = std::max(it->second.x1, c.x1), it->second.y1 = std::max(it->second.y1, c.y1);
        }
    }
    // Top to bottom, tall enough for data (labels are printed far smaller than the data they name),
    // as many as a page holds.
    std::vector<ComponentBox> found;
    for (const auto &[r, b] : boxes)
        if (b.width() >= b.height() && b.height() >= 0.6 * g)
            found.push_back(b);
    std::sort(
        found.begin(), found.end(), [](const ComponentBox &a, const ComponentBox &b) { return a.y0 < b.y0; });
    found.resize(std::min<size_t>(found.size(), kMostLines));
    QList<PrintedLine> lines;
    const GrayImage picture = look.sharpen > 0 ? sharpened(straight, g, look.sharpen) : straight;
    tess->setPageSegMode(tess->api, tesseract::PSM_SINGLE_LINE);
    tess->setSourceResolution(tess->api, 300);
    tess->setImage(tess->api, picture.pixels.data(), w, h, 1, w);
    for (const ComponentBox &b : found) {
        const int pad = b.height() / 3;
        const int x0 = std::max(0, b.x0 - pad), y0 = std::max(0, b.y0 - pad);
        const int x1 = std::min(w - 1, b.x1 + pad), y1 = std::min(h - 1, b.y1 + pad);
        tess->setRectangle(tess->api, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        if (tess->recognize(tess->api, nullptr) != 0)
            continue;
        TessResultIterator *it = tess->iterator(tess->api);
        if (!it)
            continue;
        PrintedLine line;
        auto space = [&line] {
            if (!line.text.isEmpty() && !line.text.endsWith(u' '))
                line.text += u' ', line.sure.push_back(true);
        };
        do {
            char *symbol = tess->symbolText(it, tesseract::RIL_SYMBOL);
            if (!symbol)
                continue;
            if (tess->atBeginningOf(tess->pageIterator(it), tesseract::RIL_WORD))
                space();
            const QString text = QString::fromUtf8(symbol).toUpper();
            tess->deleteText(symbol);
            const QChar c = text.size() == 1 ? text[0] : QChar();
            if (!(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9')) {
                space();
                continue;
            }
            // Sure where every other letter or digit the model weighed there came out far less likely.
            float chosen = -1, rival = -1;
            if (TessChoiceIterator *ci = tess->choices(it)) {
                do {
                    const char *alt = tess->choiceText(ci);
                    const QString a = alt ? QString::fromUtf8(alt).toUpper() : QString();
                    const float conf = tess->choiceConfidence(ci);
                    if (a == text)
                        chosen = std::max(chosen, conf);
                    else if (a.size() == 1 && a[0].isLetterOrNumber())
                        rival = std::max(rival, conf);
                } while (tess->nextChoice(ci));
                tess->deleteChoices(ci);
            }
            if (qEnvironmentVariableIsSet("KELMOR_OCR_PRINT"))
                qWarning("printed %c: %.1f, other %.1f", c.toLatin1(), chosen, rival);
            line.text += c;
            line.sure.push_back(chosen >= kSureChoice && rival < kDoubtfulRival);
        } while (tess->next(it, tesseract::RIL_SYMBOL));
        tess->deleteIterator(it);
        while (line.text.endsWith(u' '))
            line.text.chop(1), line.sure.pop_back();
        if (!line.text.isEmpty() && std::none_of(lines.begin(), lines.end(), [&](const PrintedLine &l) {
                return l.text == line.text;
            }))
            lines << line;
    }
    tess->clear(tess->api);
    return lines;
}
