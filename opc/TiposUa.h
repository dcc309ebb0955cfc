#pragma once
// The built-in types of the binary encoding as the client holds them. Only what a client of
// PLC tags needs is kept whole; composite values met inside a Variant are held as text.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ua {

// Built-in type ids as a Variant's encoding byte carries them.
enum Tipo : uint8_t {
    Nulo = 0, Boolean = 1, SByte = 2, Byte = 3, Int16 = 4, UInt16 = 5, Int32 = 6, UInt32 = 7,
    Int64 = 8, UInt64 = 9, Float = 10, Double = 11, String = 12, DateTime = 13, Guid = 14,
    ByteString = 15, XmlElement = 16, NodeId = 17, ExpandedNodeId = 18, StatusCode = 19,
    QualifiedName = 20, LocalizedText = 21, ExtensionObject = 22, DataValue = 23, Variant = 24,
    DiagnosticInfo = 25,
};

struct NodeIdUa {
    enum class Forma : uint8_t { Numerico, Texto, Guid, Opaco };
    uint16_t ns = 0;
    Forma forma = Forma::Numerico;
    uint32_t numero = 0;
    // The identifier of the other forms: the string, the 16 bytes of a Guid, the opaque bytes.
    std::string texto;

    static NodeIdUa numerico(uint32_t id, uint16_t ns = 0) { return {ns, Forma::Numerico, id, {}}; }
    static NodeIdUa deTexto(std::string id, uint16_t ns) { return {ns, Forma::Texto, 0, std::move(id)}; }
    bool nulo() const { return ns == 0 && forma == Forma::Numerico && numero == 0; }
    bool operator==(const NodeIdUa &) const = default;
};

struct ExpandedNodeIdUa {
    NodeIdUa no;
    std::string uriNamespace;
    uint32_t indiceServidor = 0;
};

struct QualifiedNameUa {
    uint16_t ns = 0;
    std::string nome;
};

struct LocalizedTextUa {
    std::string local;
    std::string texto;
};

// A structure the client does not decode keeps its type and its body as they came.
struct ExtensionObjectUa {
    NodeIdUa tipo;
    uint8_t codificacao = 0; // 0 no body, 1 binary, 2 XML
    std::string corpo;
};

// One element of a Variant: integers widened, floats as double, every text-like or composite
// value as text (strings and byte strings as their bytes).
using EscalarUa = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string>;

struct VariantUa {
    uint8_t tipo = Nulo;
    bool array = false;
    std::vector<EscalarUa> valores; // one element for a scalar
    std::vector<int32_t> dimensoes;

    static VariantUa escalar(uint8_t tipo, EscalarUa valor)
    {
        VariantUa v;
        v.tipo = tipo;
        v.valores.push_back(std::move(valor));
        return v;
    }
    bool nulo() const { return tipo == Nulo; }
};

struct DataValueUa {
    bool temValor = false;
    VariantUa valor;
    uint32_t status = 0;
    int64_t carimboFonte = 0;
    int64_t carimboServidor = 0;
};

inline bool statusBom(uint32_t status) { return (status & 0xC0000000u) == 0; }

// Node ids of the standard namespace the client uses.
namespace no {
constexpr uint32_t PastaObjetos = 85;
constexpr uint32_t ReferenciasHierarquicas = 33;
constexpr uint32_t ArrayNamespaces = 2255;
constexpr uint32_t EstadoServidor = 2259;
// The server's operation limits: most nodes one request of the service may name.
constexpr uint32_t MaxNosPorLeitura = 11705;
constexpr uint32_t MaxNosPorEscrita = 11707;
constexpr uint32_t MaxNosPorNavegacao = 11710;
}

namespace atributo {
constexpr uint32_t NodeClass = 2;
constexpr uint32_t BrowseName = 3;
constexpr uint32_t Valor = 13;
constexpr uint32_t TipoDados = 14;
}

} // namespace ua
