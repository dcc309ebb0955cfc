#pragma once
// Reads the binary encoding from a buffer it never reads past. Whatever does not decode
// (too short, a length beyond what is left, an unknown encoding, nesting too deep) throws
// ErroDecodificacao; an array's length is checked against the bytes left before anything is
// allocated, so a peer cannot make the reader hold more than a small multiple of its input.
#include "TiposUa.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LeitorUa {
public:
    LeitorUa(const uint8_t *dados, size_t tamanho) : m_dados(dados), m_tamanho(tamanho) {}

    size_t posicao() const { return m_pos; }
    size_t restante() const { return m_tamanho - m_pos; }
    const uint8_t *atual() const { return m_dados + m_pos; }
    void pular(size_t n);

    uint8_t byte();
    bool booleano() { return byte() != 0; }
    int8_t sbyte() { return int8_t(byte()); }
    uint16_t u16();
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32();
    int32_t i32() { return int32_t(u32()); }
    uint64_t u64();
    int64_t i64() { return int64_t(u64()); }
    float f32();
    double f64();
    // A null String or ByteString reads as empty.
    std::string texto();
    std::string bytes() { return texto(); }
    int64_t dataHora() { return i64(); }
    std::array<uint8_t, 16> guid();
    ua::NodeIdUa nodeId();
    ua::ExpandedNodeIdUa nodeIdExpandido();
    uint32_t status() { return u32(); }
    ua::QualifiedNameUa nomeQualificado();
    ua::LocalizedTextUa textoLocalizado();
    ua::ExtensionObjectUa objetoExtensao();
    ua::VariantUa variant();
    ua::DataValueUa dataValue();
    // Read and dropped: the client reports status codes, not the server's diagnostics.
    void diagnostico();

    // An array's element count (a null array counts 0), checked against the bytes left at
    // `minimo` bytes per element.
    size_t tamanhoArray(size_t minimo = 1);

    template <class F>
    auto array(F lerElemento, size_t minimo = 1) -> std::vector<decltype(lerElemento(*this))>
    {
        const size_t n = tamanhoArray(minimo);
        std::vector<decltype(lerElemento(*this))> itens;
        itens.reserve(n);
        for (size_t i = 0; i < n; ++i)
            itens.push_back(lerElemento(*this));
        return itens;
    }
    void pularDiagnosticos();

private:
    void exigir(size_t n) const;
    ua::NodeIdUa identificador(uint8_t codificacao);
    ua::EscalarUa escalar(uint8_t tipo);
    // Variants, DataValues, DiagnosticInfos and ExtensionObjects may nest; a peer's nesting
    // is cut off before it can exhaust the stack.
    class Profundidade;

    const uint8_t *m_dados;
    size_t m_tamanho;
    size_t m_pos = 0;
    int m_profundidade = 0;
};

// The text form of a node id: "i=85", "ns=2;s=Tag", "ns=1;g=...", "ns=1;b=<base64>".
std::string textoNodeId(const ua::NodeIdUa &no);
// Parses that form ("i=", "s=", "g=", "b=" with an optional "ns=N;"); false when it is not one.
bool lerTextoNodeId(const std::string &texto, ua::NodeIdUa &no);
std::string textoGuid(const std::string &bytes16);
