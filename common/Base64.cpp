/*
 * Converts between bytes and Base64 text by regrouping bits: three bytes of 8 bits make four
 * characters of 6. The encoder works in whole groups and pads the remainder; the decoder checks
 * the length first, then collects 6 bits per character and emits a byte whenever 8 are there.
 */
#include "common/Base64.h"

namespace velantro {

namespace {
const char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValorDe(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string CodificaBase64(const std::string& datos) {
    std::string salida;
    // Four characters for each started group of three: 4 bytes give (4 + 2) / 3 * 4 = 8.
    salida.reserve((datos.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 because size() - 2 would wrap around for texts shorter than two bytes.
    for (; i + 2 < datos.size(); i += 3) {
        // The casts keep bytes above 127 from being sign-extended over their neighbours.
        unsigned v = (static_cast<unsigned char>(datos[i]) << 16) |
                     (static_cast<unsigned char>(datos[i + 1]) << 8) |
                     static_cast<unsigned char>(datos[i + 2]);
        salida += kAlfabeto[(v >> 18) & 63];
        salida += kAlfabeto[(v >> 12) & 63];
        salida += kAlfabeto[(v >> 6) & 63];
        salida += kAlfabeto[v & 63];
    }
    const size_t resto = datos.size() - i;
    // One byte fills two characters, the second with four zero bits: "M" becomes "TQ==".
    if (resto == 1) {
        unsigned v = static_cast<unsigned char>(datos[i]) << 16;
        salida += kAlfabeto[(v >> 18) & 63];
        salida += kAlfabeto[(v >> 12) & 63];
        salida += "==";
    } else if (resto == 2) {
        unsigned v =
            (static_cast<unsigned char>(datos[i]) << 16) | (static_cast<unsigned char>(datos[i + 1]) << 8);
        salida += kAlfabeto[(v >> 18) & 63];
        salida += kAlfabeto[(v >> 12) & 63];
        salida += kAlfabeto[(v >> 6) & 63];
        salida += '=';
    }
    return salida;
}

bool DecodificaBase64(const std::string& texto, std::string& datos) {
    size_t largo = texto.size();
    size_t relleno = 0;
    // Strips two '=' at most; a third stays in the text and is refused as an unknown character.
    while (largo > 0 && texto[largo - 1] == '=' && relleno < 2) {
        --largo;
        ++relleno;
    }
    if (relleno > 0 && texto.size() % 4 != 0)
        return false;
    // A lone last character holds 6 bits, too few for a byte.
    if (largo % 4 == 1)
        return false;
    // From here on a refusal can leave part of the bytes in `datos`, so its content counts only
    // when the result is true.
    datos.clear();
    datos.reserve(largo * 3 / 4);
    unsigned acumulado = 0;
    int bits = 0;
    for (size_t i = 0; i < largo; ++i) {
        const int v = ValorDe(static_cast<unsigned char>(texto[i]));
        if (v < 0)
            return false;
        acumulado = (acumulado << 6) | static_cast<unsigned>(v);
        bits += 6;
        // For "TQ" the 12 bits give "M" and leave four zeros, which pass; "TR" leaves 0001 and is
        // refused at the end.
        if (bits >= 8) {
            bits -= 8;
            datos += static_cast<char>((acumulado >> bits) & 0xFF);
        }
    }
    // Leftover bits must be zero, otherwise two different texts would decode to the same bytes.
    return (acumulado & ((1u << bits) - 1)) == 0;
}

} // namespace velantro
