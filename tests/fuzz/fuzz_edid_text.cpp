// libFuzzer harness for the EDID text codecs: the hex view's parse (the
// input as Latin-1 and as UTF-8 text) and the EDID file decoding. Every
// result is checked against what the codecs promise.
#include <cstdlib>

#include "mainwindow/edid_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const QString& text : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
        EdidImage image;
        const int groups = ParseEdidText(text, image);
        if (groups < -1 || groups > kEdidTextLimit / 3 + 1)
            std::abort();
        // What parses is hex digits of either case, blanks and line ends,
        // and comes back unchanged from its own hex text.
        if (groups >= 0) {
            static const QByteArray kAllowed("0123456789ABCDEFabcdef \n");
            for (const QChar c : text) {
                if (c.unicode() > 0x7F || !kAllowed.contains(char(c.unicode())))
                    std::abort();
            }
            EdidImage lower;
            if (ParseEdidText(text.toLower(), lower) != groups || lower != image)
                std::abort();
            EdidImage again;
            if (ParseEdidText(QString::fromLatin1(EdidHexText(image)), again) != 256 || again != image)
                std::abort();
        }
    }

    const EdidFileContent content = DecodeEdidFile(bytes);
    if (!content.binary && (content.text.size() > kEdidFileReadLimit || content.text.contains(QChar(0))))
        std::abort();
    if (content.binary && size > 0 && data[0] != 0)
        std::abort();
    return 0;
}
