#pragma once
// Writes the binary encoding into a growing buffer: the other half of LeitorUa.
#include "TiposUa.h"

#include <cstdint>
#include <string>
#include <vector>

class EscritorUa {
public:
    std::vector<uint8_t> &dados() { return m_dados; }
    size_t tamanho() const { return m_dados.size(); }

    void byte(uint8_t v) { m_dados.push_back(v); }
    void booleano(bool v) { byte(v ? 1 : 0); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(uint32_t(v)); }
    void u64(uint64_t v);
    void i64(int64_t v) { u64(uint64_t(v)); }
    void f32(float v);
    void f64(double v);
    void texto(const std::string &v);
    void textoNulo() { i32(-1); }
    void bytes(const std::string &v) { texto(v); }
    void bruto(const uint8_t *p, size_t n) { m_dados.insert(m_dados.end(), p, p + n); }
    void dataHora(int64_t v) { i64(v); }
    // The most compact encoding the identifier allows.
    void nodeId(const ua::NodeIdUa &no);
    void nomeQualificado(const ua::QualifiedNameUa &q);
    void textoLocalizado(const ua::LocalizedTextUa &t);
    void objetoExtensao(const ua::ExtensionObjectUa &e);
    // Scalars and one-dimensional arrays of the types LeitorUa keeps whole.
    void variant(const ua::VariantUa &v);
    void dataValue(const ua::DataValueUa &d);
    void arrayNulo() { i32(-1); }

    // Overwrites four bytes already written (a size known only at the end).
    void u32Em(size_t posicao, uint32_t v);

private:
    void escalar(uint8_t tipo, const ua::EscalarUa &valor);

    std::vector<uint8_t> m_dados;
};
