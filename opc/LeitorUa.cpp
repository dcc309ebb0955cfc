/*
 * Decodes the OPC UA binary encoding from a borrowed buffer and converts node ids to and from
 * their text form. Every read goes through exigir() before it touches the bytes and then advances
 * m_pos, so the fields must be read in wire order. variant(), dataValue() and escalar() call each
 * other for nested values, with m_profundidade as the shared nesting count. Decoding errors leave
 * as ErroDecodificacao, while the text parsers at the end report bad input by returning false. The
 * buffer must outlive the reader, which keeps only a pointer to it.
 */
#include "LeitorUa.h"

#include "ErroOpc.h"
#include "StatusUa.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {
// Variants, DataValues and DiagnosticInfos share this one count, so mixing them does not buy extra
// depth: the 17th open level throws.
constexpr int kProfundidadeMaxima = 16;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Opaque ids are written in base64, as other OPC UA tools show them.
std::string base64(const std::string &bytes)
{
    std::string s;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        // Three bytes fill 24 bits, missing ones as zero, and are cut into four groups of six. A
        // lone byte 0x4D gives the groups 19 and 16, then padding: "TQ==".
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? uint8_t(bytes[i + k]) : 0);
        for (size_t k = 0; k < 4; ++k)
            s += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return s;
}

bool deBase64(std::string_view t, std::string &bytes)
{
    if (t.size() % 4 != 0)
        return false;
    size_t fim = t.size();
    // At most two padding signs are dropped; a third would stay and fail the alphabet lookup
    // below.
    for (int k = 0; k < 2 && fim > 0 && t[fim - 1] == '='; ++k)
        --fim;
    bytes.clear();
    uint32_t v = 0;
    int bits = 0;
    for (size_t i = 0; i < fim; ++i) {
        // strchr also finds the terminating zero of kBase64, so a zero character in the text has
        // to be excluded first.
        const char *p = t[i] ? std::strchr(kBase64, t[i]) : nullptr;
        if (!p)
            return false;
        v = (v << 6) | uint32_t(p - kBase64);
        bits += 6;
        // Only the lowest `bits` bits of v are still pending; older ones shift out at the top
        // harmlessly. "TQ==" yields 12 bits: one byte goes out and the last four are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes += char((v >> bits) & 0xFF);
        }
    }
    return true;
}
}

// Holds one nesting level for the lifetime of a local object, so the level is given back on an
// early return or an exception in the method that declared it.
class LeitorUa::Profundidade {
public:
    explicit Profundidade(LeitorUa &l) : m_l(l)
    {
        if (++m_l.m_profundidade > kProfundidadeMaxima)
            throw ErroDecodificacao("values nested too deep");
    }
    ~Profundidade() { --m_l.m_profundidade; }

private:
    LeitorUa &m_l;
};

void LeitorUa::exigir(size_t n) const
{
    // Comparing with what is left, instead of adding n to m_pos, cannot overflow however large n
    // is. It relies on m_pos never passing m_tamanho.
    if (n > m_tamanho - m_pos)
        throw ErroDecodificacao("message ends too early");
}

void LeitorUa::pular(size_t n)
{
    exigir(n);
    m_pos += n;
}

uint8_t LeitorUa::byte()
{
    exigir(1);
    return m_dados[m_pos++];
}

uint16_t LeitorUa::u16()
{
    exigir(2);
    const uint8_t *p = m_dados + m_pos;
    m_pos += 2;
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t LeitorUa::u32()
{
    exigir(4);
    const uint8_t *p = m_dados + m_pos;
    m_pos += 4;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more shifted by 24 would not fit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t LeitorUa::u64()
{
    // The low half is read in its own statement because the order of two u32() calls within one
    // expression is not fixed.
    const uint64_t baixo = u32();
    return baixo | uint64_t(u32()) << 32;
}

float LeitorUa::f32()
{
    const uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double LeitorUa::f64()
{
    const uint64_t bits = u64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string LeitorUa::texto()
{
    // Length -1 is the null string and reads as empty; any other negative length is an error.
    const int32_t n = i32();
    if (n < 0) {
        if (n != -1)
            throw ErroDecodificacao("negative string length");
        return {};
    }
    exigir(size_t(n));
    std::string s(reinterpret_cast<const char *>(m_dados + m_pos), size_t(n));
    m_pos += size_t(n);
    return s;
}

std::array<uint8_t, 16> LeitorUa::guid()
{
    exigir(16);
    std::array<uint8_t, 16> g;
    std::memcpy(g.data(), m_dados + m_pos, 16);
    m_pos += 16;
    return g;
}

ua::NodeIdUa LeitorUa::nodeId()
{
    const uint8_t codificacao = byte();
    // Flags of an ExpandedNodeId are only allowed where one is read.
    if (codificacao & 0xC0)
        throw ErroDecodificacao("expanded node id where a node id belongs");
    return identificador(codificacao);
}

ua::NodeIdUa LeitorUa::identificador(uint8_t codificacao)
{
    ua::NodeIdUa no;
    // The two upper bits are flags of an expanded node id, so they are masked off here and handled
    // by nodeIdExpandido().
    switch (codificacao & 0x3F) {
    case 0:
        no.numero = byte();
        break;
    case 1:
        no.ns = byte();
        no.numero = u16();
        break;
    case 2:
        no.ns = u16();
        no.numero = u32();
        break;
    case 3:
        no.ns = u16();
        no.forma = ua::NodeIdUa::Forma::Texto;
        no.texto = texto();
        break;
    case 4: {
        no.ns = u16();
        no.forma = ua::NodeIdUa::Forma::Guid;
        const auto g = guid();
        // The 16 bytes are kept in wire order, which EscritorUa writes back unchanged; textoGuid()
        // reorders them for display.
        no.texto.assign(reinterpret_cast<const char *>(g.data()), g.size());
        break;
    }
    case 5:
        no.ns = u16();
        no.forma = ua::NodeIdUa::Forma::Opaco;
        no.texto = bytes();
        break;
    default:
        throw ErroDecodificacao("unknown node id encoding");
    }
    return no;
}

ua::ExpandedNodeIdUa LeitorUa::nodeIdExpandido()
{
    const uint8_t codificacao = byte();
    ua::ExpandedNodeIdUa e;
    e.no = identificador(codificacao);
    // The optional parts come after the identifier, the namespace URI before the server index,
    // though their flags sit in the first byte.
    if (codificacao & 0x80)
        e.uriNamespace = texto();
    if (codificacao & 0x40)
        e.indiceServidor = u32();
    return e;
}

ua::QualifiedNameUa LeitorUa::nomeQualificado()
{
    ua::QualifiedNameUa q;
    q.ns = u16();
    q.nome = texto();
    return q;
}

ua::LocalizedTextUa LeitorUa::textoLocalizado()
{
    ua::LocalizedTextUa t;
    const uint8_t mascara = byte();
    if (mascara & 0x01)
        t.local = texto();
    if (mascara & 0x02)
        t.texto = texto();
    return t;
}

ua::ExtensionObjectUa LeitorUa::objetoExtensao()
{
    ua::ExtensionObjectUa e;
    e.tipo = nodeId();
    e.codificacao = byte();
    if (e.codificacao > 2)
        throw ErroDecodificacao("unknown extension object encoding");
    if (e.codificacao != 0)
        e.corpo = bytes();
    return e;
}

// Dividing the bytes left avoids an overflow that multiplying the count could cause. With 10 bytes
// left and a minimum of 4, a count of 2 passes and 3 throws. A minimum of 0 is treated as 1.
size_t LeitorUa::tamanhoArray(size_t minimo)
{
    const int32_t n = i32();
    if (n < 0) {
        if (n != -1)
            throw ErroDecodificacao("negative array length");
        return 0;
    }
    // The message's own size limit bounds what an array may allocate.
    if (size_t(n) > restante() / (minimo ? minimo : 1))
        throw ErroDecodificacao("array longer than the message");
    return size_t(n);
}

// Smallest encoding of one element of each built-in type, for the array length check.
static size_t tamanhoMinimo(uint8_t tipo)
{
    // These are lower bounds: a value too small only loosens the check, but one too large would
    // refuse valid arrays. A String needs at least its 4-byte length, a QualifiedName 2 more for
    // the namespace.
    switch (tipo) {
    case ua::Int16: case ua::UInt16: return 2;
    case ua::Int32: case ua::UInt32: case ua::Float: case ua::StatusCode: case ua::String:
    case ua::ByteString: case ua::XmlElement: return 4;
    case ua::Int64: case ua::UInt64: case ua::Double: case ua::DateTime: return 8;
    case ua::Guid: return 16;
    case ua::QualifiedName: return 6;
    case ua::ExtensionObject: return 2;
    default: return 1;
    }
}

ua::EscalarUa LeitorUa::escalar(uint8_t tipo)
{
    // Integers widen to 64 bits and Float to double, while structured types shrink to a text or a
    // single inner value. Each case must still consume the whole encoding, or the next element
    // would start in the wrong place.
    switch (tipo) {
    case ua::Boolean: return booleano();
    case ua::SByte: return int64_t(sbyte());
    case ua::Byte: return uint64_t(byte());
    case ua::Int16: return int64_t(i16());
    case ua::UInt16: return uint64_t(u16());
    case ua::Int32: return int64_t(i32());
    case ua::UInt32: return uint64_t(u32());
    case ua::Int64: return i64();
    case ua::UInt64: return u64();
    case ua::Float: return double(f32());
    case ua::Double: return f64();
    case ua::String: case ua::ByteString: case ua::XmlElement: return texto();
    case ua::DateTime: return dataHora();
    case ua::Guid: {
        const auto g = guid();
        return textoGuid(std::string(reinterpret_cast<const char *>(g.data()), g.size()));
    }
    case ua::NodeId: return textoNodeId(nodeId());
    case ua::ExpandedNodeId: return textoNodeId(nodeIdExpandido().no);
    case ua::StatusCode: return nomeStatus(status());
    case ua::QualifiedName: return nomeQualificado().nome;
    case ua::LocalizedText: return textoLocalizado().texto;
    case ua::ExtensionObject: {
        const auto e = objetoExtensao();
        return "ExtensionObject " + textoNodeId(e.tipo);
    }
    case ua::DataValue: {
        const auto d = dataValue();
        return d.valor.valores.size() == 1 ? d.valor.valores[0] : ua::EscalarUa{};
    }
    case ua::Variant: {
        const auto v = variant();
        // Only a scalar inside the inner variant is kept; a null or an array there becomes a
        // default EscalarUa.
        return v.valores.size() == 1 && !v.array ? v.valores[0] : ua::EscalarUa{};
    }
    case ua::DiagnosticInfo:
        diagnostico();
        return {};
    default:
        throw ErroDecodificacao("unknown built-in type " + std::to_string(tipo));
    }
}

ua::VariantUa LeitorUa::variant()
{
    Profundidade p(*this);
    ua::VariantUa v;
    // The low six bits are the type, 0x80 marks an array and 0x40 says that dimensions follow.
    const uint8_t mascara = byte();
    v.tipo = mascara & 0x3F;
    v.array = mascara & 0x80;
    if (v.tipo == ua::Nulo) {
        if (mascara & 0xC0)
            throw ErroDecodificacao("array of null variants");
        return v;
    }
    if (v.tipo > ua::DiagnosticInfo)
        throw ErroDecodificacao("unknown built-in type " + std::to_string(v.tipo));
    if (v.array) {
        const size_t n = tamanhoArray(tamanhoMinimo(v.tipo));
        // The count has already been checked against the bytes left, so this reservation stays
        // bounded by the message.
        v.valores.reserve(n);
        for (size_t i = 0; i < n; ++i)
            v.valores.push_back(escalar(v.tipo));
        // The dimensions come after all the elements, as an array of 4-byte integers.
        if (mascara & 0x40)
            v.dimensoes = array([](LeitorUa &l) { return l.i32(); }, 4);
    } else {
        if (mascara & 0x40)
            throw ErroDecodificacao("dimensions on a scalar variant");
        v.valores.push_back(escalar(v.tipo));
    }
    return v;
}

ua::DataValueUa LeitorUa::dataValue()
{
    Profundidade p(*this);
    ua::DataValueUa d;
    const uint8_t mascara = byte();
    if (mascara & 0x01) {
        d.valor = variant();
        // A variant that is present but null counts as no value.
        d.temValor = !d.valor.nulo();
    }
    if (mascara & 0x02)
        d.status = status();
    if (mascara & 0x04)
        d.carimboFonte = dataHora();
    // The wire order is not the order of the mask bits: the source picoseconds (0x10) come before
    // the server timestamp (0x08). Both picosecond fields are read only to step over them.
    if (mascara & 0x10)
        u16();
    if (mascara & 0x08)
        d.carimboServidor = dataHora();
    if (mascara & 0x20)
        u16();
    return d;
}

void LeitorUa::diagnostico()
{
    Profundidade p(*this);
    const uint8_t mascara = byte();
    if (mascara & 0x01)
        i32(); // symbolic id
    if (mascara & 0x02)
        i32(); // namespace uri
    // The locale (0x08) precedes the localized text (0x04), again against the order of the bits.
    // These four fields are plain integers, not strings.
    if (mascara & 0x08)
        i32(); // locale
    if (mascara & 0x04)
        i32(); // localized text
    if (mascara & 0x10)
        texto();
    if (mascara & 0x20)
        status();
    // The inner diagnostic has the same layout; the recursion is bounded by Profundidade.
    if (mascara & 0x40)
        diagnostico();
}

void LeitorUa::pularDiagnosticos()
{
    const size_t n = tamanhoArray(1);
    for (size_t i = 0; i < n; ++i)
        diagnostico();
}

std::string textoGuid(const std::string &b)
{
    // Anything but 16 bytes gives an empty text.
    if (b.size() != 16)
        return {};
    const auto *g = reinterpret_cast<const unsigned char *>(b.data());
    // The first three groups are little-endian on the wire, so 78 56 34 12 prints as "12345678";
    // the last eight bytes print in order. The text takes 36 characters and a terminator, within
    // the 40 reserved.
    const uint32_t d1 = uint32_t(g[0]) | uint32_t(g[1]) << 8 | uint32_t(g[2]) << 16 | uint32_t(g[3]) << 24;
    const unsigned d2 = g[4] | g[5] << 8, d3 = g[6] | g[7] << 8;
    char s[40];
    std::snprintf(s, sizeof s, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", unsigned(d1), d2, d3, g[8], g[9],
                  g[10], g[11], g[12], g[13], g[14], g[15]);
    return s;
}

std::string textoNodeId(const ua::NodeIdUa &no)
{
    // Namespace 0 is the default and is left out of the text.
    std::string s = no.ns ? "ns=" + std::to_string(no.ns) + ";" : std::string();
    switch (no.forma) {
    case ua::NodeIdUa::Forma::Numerico: return s + "i=" + std::to_string(no.numero);
    case ua::NodeIdUa::Forma::Texto: return s + "s=" + no.texto;
    case ua::NodeIdUa::Forma::Guid: return s + "g=" + textoGuid(no.texto);
    case ua::NodeIdUa::Forma::Opaco: return s + "b=" + base64(no.texto);
    }
    return s;
}

namespace {
template <class T>
bool numero(std::string_view t, T &valor)
{
    // The whole text must be used up, so "12x" fails, as does a number too large for T.
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return erro == std::errc() && fim == t.data() + t.size() && !t.empty();
}

bool lerGuid(std::string_view t, std::string &bytes)
{
    // 8-4-4-4-12 hex digits; the first three groups little-endian as the encoding holds them.
    if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-')
        return false;
    std::string digitos;
    for (char c : t)
        if (c != '-')
            digitos += c;
    uint8_t b[16];
    for (int i = 0; i < 16; ++i) {
        // The end pointer is checked too, because "1g" would otherwise parse as 1.
        const auto r = std::from_chars(digitos.data() + i * 2, digitos.data() + i * 2 + 2, b[i], 16);
        if (r.ec != std::errc() || r.ptr != digitos.data() + i * 2 + 2)
            return false;
    }
    // Reverses the bytes within the first three groups: "12345678" is parsed as 12 34 56 78 and
    // stored as 78 56 34 12, which textoGuid() turns back.
    const uint8_t ordem[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    bytes.assign(16, '\0');
    for (int i = 0; i < 16; ++i)
        bytes[size_t(i)] = char(b[ordem[i]]);
    return true;
}
}

// Strips the optional namespace, then picks the form by the letter before '='. "ns=2;s=Tag" gives
// namespace 2 and text "Tag". On false, `no` may already be partly filled, so its contents count
// only on true.
bool lerTextoNodeId(const std::string &texto, ua::NodeIdUa &no)
{
    std::string_view t(texto);
    no = {};
    if (t.starts_with("ns=")) {
        const size_t fim = t.find(';');
        if (fim == std::string_view::npos || !numero(t.substr(3, fim - 3), no.ns))
            return false;
        t.remove_prefix(fim + 1);
    }
    if (t.size() < 2 || t[1] != '=')
        return false;
    const std::string_view id = t.substr(2);
    switch (t[0]) {
    case 'i':
        return numero(id, no.numero);
    case 's':
        // The rest is taken as it stands, so a text id may be empty or contain ';' and '='.
        no.forma = ua::NodeIdUa::Forma::Texto;
        no.texto = std::string(id);
        return true;
    case 'g':
        no.forma = ua::NodeIdUa::Forma::Guid;
        return lerGuid(id, no.texto);
    case 'b':
        no.forma = ua::NodeIdUa::Forma::Opaco;
        return deBase64(id, no.texto);
    default:
        return false;
    }
}
