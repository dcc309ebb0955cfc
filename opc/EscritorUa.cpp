/*
 * Turns values into the OPC UA binary encoding by appending bytes to m_dados, least significant
 * byte first. The composite writers are built from the smaller ones, down to byte() and bruto(),
 * so the order of calls is the order on the wire, with no padding or separators between fields. A
 * value that fails a check throws ErroOpc, and bytes appended before the throw stay in the buffer.
 * A size known only at the end can be written first as a filler and patched through u32Em().
 */
#include "EscritorUa.h"

#include "ErroOpc.h"
#include "LeitorUa.h"

#include <cstring>
#include <limits>

void EscritorUa::u16(uint16_t v)
{
    byte(uint8_t(v));
    byte(uint8_t(v >> 8));
}

void EscritorUa::u32(uint32_t v)
{
    // 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        byte(uint8_t(v >> (8 * i)));
}

void EscritorUa::u64(uint64_t v)
{
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
}

void EscritorUa::f32(float v)
{
    // memcpy takes the bit pattern unchanged; a cast would convert the number, and reading it
    // through another pointer type is undefined in C++.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void EscritorUa::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
}

void EscritorUa::texto(const std::string &v)
{
    // The length prefix is a signed 32-bit count in which -1 means null, so a larger size must be
    // refused before the cast.
    if (v.size() > size_t(std::numeric_limits<int32_t>::max()))
        throw ErroOpc("text too long to send");
    i32(int32_t(v.size()));
    bruto(reinterpret_cast<const uint8_t *>(v.data()), v.size());
}

void EscritorUa::nodeId(const ua::NodeIdUa &no)
{
    using F = ua::NodeIdUa::Forma;
    switch (no.forma) {
    case F::Numerico:
        // The first form that fits wins: i=85 in namespace 0 takes two bytes, ns=2;i=1000 takes
        // four, and anything larger takes seven.
        if (no.ns == 0 && no.numero <= 0xFF) {
            byte(0);
            byte(uint8_t(no.numero));
        } else if (no.ns <= 0xFF && no.numero <= 0xFFFF) {
            byte(1);
            byte(uint8_t(no.ns));
            u16(uint16_t(no.numero));
        } else {
            byte(2);
            u16(no.ns);
            u32(no.numero);
        }
        return;
    case F::Texto:
        byte(3);
        u16(no.ns);
        texto(no.texto);
        return;
    case F::Guid:
        // A guid travels without a length, so any other size would shift every field after it.
        if (no.texto.size() != 16)
            throw ErroOpc("a guid node id needs 16 bytes");
        byte(4);
        u16(no.ns);
        bruto(reinterpret_cast<const uint8_t *>(no.texto.data()), 16);
        return;
    case F::Opaco:
        byte(5);
        u16(no.ns);
        bytes(no.texto);
        return;
    }
}

void EscritorUa::nomeQualificado(const ua::QualifiedNameUa &q)
{
    u16(q.ns);
    // An absent name travels as a null string: servers read "" as a name given.
    if (q.nome.empty())
        textoNulo();
    else
        texto(q.nome);
}

void EscritorUa::textoLocalizado(const ua::LocalizedTextUa &t)
{
    // The mask announces which texts follow, bit 0 the locale and bit 1 the text, so it must test
    // the same conditions as the writes below.
    byte(uint8_t((t.local.empty() ? 0 : 1) | (t.texto.empty() ? 0 : 2)));
    if (!t.local.empty())
        texto(t.local);
    if (!t.texto.empty())
        texto(t.texto);
}

void EscritorUa::objetoExtensao(const ua::ExtensionObjectUa &e)
{
    nodeId(e.tipo);
    // Encoding 0 means no body, and then not even a length is written.
    byte(e.codificacao);
    if (e.codificacao != 0)
        bytes(e.corpo);
}

void EscritorUa::escalar(uint8_t tipo, const ua::EscalarUa &valor)
{
    // Each type takes the alternative LeitorUa gives it; a mismatch is the caller's mistake.
    auto inteiro = [&]() -> int64_t {
        // Either signedness is accepted because the callers cast to the wire width afterwards: -1
        // sent as Int16 becomes 0xFFFF, the same two's complement bits.
        if (const auto *i = std::get_if<int64_t>(&valor))
            return *i;
        if (const auto *u = std::get_if<uint64_t>(&valor))
            return int64_t(*u);
        throw ErroOpc("value does not match its type");
    };
    auto real = [&]() -> double {
        if (const auto *d = std::get_if<double>(&valor))
            return *d;
        throw ErroOpc("value does not match its type");
    };
    switch (tipo) {
    case ua::Boolean:
        if (!std::holds_alternative<bool>(valor))
            throw ErroOpc("value does not match its type");
        booleano(std::get<bool>(valor));
        return;
    case ua::SByte: case ua::Byte: byte(uint8_t(inteiro())); return;
    case ua::Int16: case ua::UInt16: u16(uint16_t(inteiro())); return;
    case ua::Int32: case ua::UInt32: case ua::StatusCode: u32(uint32_t(inteiro())); return;
    case ua::Int64: case ua::UInt64: case ua::DateTime: u64(uint64_t(inteiro())); return;
    case ua::Float: f32(float(real())); return;
    case ua::Double: f64(real()); return;
    case ua::String: case ua::ByteString: case ua::XmlElement:
        if (!std::holds_alternative<std::string>(valor))
            throw ErroOpc("value does not match its type");
        texto(std::get<std::string>(valor));
        return;
    default:
        throw ErroOpc("cannot send a value of built-in type " + std::to_string(tipo));
    }
}

void EscritorUa::variant(const ua::VariantUa &v)
{
    // A null variant is the single byte 0, with no value after it.
    if (v.nulo()) {
        byte(0);
        return;
    }
    // The low bits carry the type and bit 7 marks an array, whose element count comes before the
    // elements.
    byte(uint8_t(v.tipo | (v.array ? 0x80 : 0)));
    if (v.array) {
        i32(int32_t(v.valores.size()));
        for (const auto &e : v.valores)
            escalar(v.tipo, e);
        return;
    }
    // A scalar has no count on the wire, so the reader expects exactly one value here.
    if (v.valores.size() != 1)
        throw ErroOpc("a scalar variant holds one value");
    escalar(v.tipo, v.valores.front());
}

void EscritorUa::dataValue(const ua::DataValueUa &d)
{
    // A zero status or timestamp counts as absent and is left out. The fields below must follow in
    // this order, the one LeitorUa::dataValue() reads.
    const uint8_t mascara = uint8_t((d.temValor ? 0x01 : 0) | (d.status ? 0x02 : 0) | (d.carimboFonte ? 0x04 : 0) |
                                    (d.carimboServidor ? 0x08 : 0));
    byte(mascara);
    if (d.temValor)
        variant(d.valor);
    if (d.status)
        u32(d.status);
    if (d.carimboFonte)
        dataHora(d.carimboFonte);
    if (d.carimboServidor)
        dataHora(d.carimboServidor);
}

void EscritorUa::u32Em(size_t posicao, uint32_t v)
{
    // Same byte order as u32(). The buffer does not grow here: at() throws std::out_of_range when
    // the position lies beyond what was written.
    for (int i = 0; i < 4; ++i)
        m_dados.at(posicao + size_t(i)) = uint8_t(v >> (8 * i));
}
