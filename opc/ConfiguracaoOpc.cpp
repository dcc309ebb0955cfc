#include "ConfiguracaoOpc.h"

#include "ErroOpc.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>

namespace {
const std::string kEsquema = "opc.tcp://";

std::string minusculas(std::string s)
{
    // tolower is undefined for a negative char, hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string aparar(const std::string &s)
{
    const auto inicio = s.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos)
        return {};
    return s.substr(inicio, s.find_last_not_of(" \t\r\n") - inicio + 1);
}

// A comment starts at ';' or '#' at the line's start or after a blank.
std::string semComentario(const std::string &linha)
{
    // The blank is required so that an address keeps its namespace: "host/plc#3 ; spare" is cut
    // before the ';' and not at "#3".
    for (size_t i = 0; i < linha.size(); ++i)
        if ((linha[i] == ';' || linha[i] == '#') && (i == 0 || linha[i - 1] == ' ' || linha[i - 1] == '\t'))
            return linha.substr(0, i);
    return linha;
}
}

std::string ConfiguracaoOpc::arquivo()
{
    // A variable set to nothing counts as unset.
    if (const char *ini = std::getenv("ORVEX_STATION_INI"); ini && *ini)
        return ini;
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/orvex/station.ini";
}

// The first match wins, also when the section appears twice. A file that does not open yields no
// lines and so an empty value, the same as a missing key.
std::string ConfiguracaoOpc::valor(const std::string &arquivo, const std::string &secao, const std::string &chave)
{
    std::ifstream f(arquivo);
    const std::string secaoProcurada = "[" + minusculas(secao) + "]";
    const std::string chaveProcurada = minusculas(chave);
    bool dentro = false;
    std::string linha;
    while (std::getline(f, linha)) {
        linha = aparar(semComentario(linha));
        if (linha.empty())
            continue;
        if (linha.front() == '[') {
            dentro = minusculas(linha) == secaoProcurada;
            continue;
        }
        const auto igual = linha.find('=');
        if (dentro && igual != std::string::npos && minusculas(aparar(linha.substr(0, igual))) == chaveProcurada)
            return aparar(linha.substr(igual + 1));
    }
    return {};
}

EnderecoOpc ConfiguracaoOpc::lerUrl(const std::string &url)
{
    if (minusculas(url.substr(0, kEsquema.size())) != kEsquema)
        throw ErroOpc("not an opc.tcp:// address: " + url);
    EnderecoOpc e;
    // "#namespace" goes with the address, never to the server.
    const auto cerquilha = url.find('#');
    e.url = url.substr(0, cerquilha);
    if (cerquilha != std::string::npos) {
        e.espacoNomes = aparar(url.substr(cerquilha + 1));
        if (e.espacoNomes.empty())
            throw ErroOpc("no namespace after '#' in " + url);
    }
    const std::string resto = e.url.substr(kEsquema.size());
    const std::string autoridade = resto.substr(0, resto.find('/'));
    std::string porta;
    // Brackets keep the colons of an IPv6 host apart from the port's: "[::1]:4841" gives host
    // "::1" and port 4841.
    if (!autoridade.empty() && autoridade.front() == '[') {
        const auto fecha = autoridade.find(']');
        if (fecha == std::string::npos)
            throw ErroOpc("bad address: " + url);
        e.host = autoridade.substr(1, fecha - 1);
        if (fecha + 1 < autoridade.size()) {
            if (autoridade[fecha + 1] != ':')
                throw ErroOpc("bad address: " + url);
            porta = autoridade.substr(fecha + 2);
        }
    } else {
        const auto doisPontos = autoridade.find(':');
        e.host = autoridade.substr(0, doisPontos);
        if (doisPontos != std::string::npos)
            porta = autoridade.substr(doisPontos + 1);
    }
    if (e.host.empty())
        throw ErroOpc("no host in " + url);
    // No port, or a bare ':' after the host, leaves e.porta as EnderecoOpc sets it.
    if (!porta.empty()) {
        unsigned numero = 0;
        const auto r = std::from_chars(porta.data(), porta.data() + porta.size(), numero);
        if (r.ec != std::errc() || r.ptr != porta.data() + porta.size() || numero == 0 || numero > 65535)
            throw ErroOpc("bad port in " + url);
        e.porta = uint16_t(numero);
    }
    return e;
}

EnderecoOpc ConfiguracaoOpc::resolver(const std::string &maquina, const std::string &servidor)
{
    const std::string nome = aparar(servidor);
    if (nome.empty())
        throw ErroOpc("no server name");
    if (minusculas(nome.substr(0, kEsquema.size())) == kEsquema)
        return lerUrl(nome);
    const std::string ini = arquivo();
    const std::string url = valor(ini, "servidores_opc", nome);
    // An entry has to be a full address; lerUrl refuses one that is just another name.
    EnderecoOpc e = lerUrl(url.empty() ? kEsquema + (maquina.empty() ? std::string("localhost") : maquina) + ":4840" : url);
    // Looked up even when the name has no address entry, so a namespace can be set for the
    // fallback address too.
    if (const std::string espaco = valor(ini, "servidores_opc", nome + ".namespace"); !espaco.empty())
        e.espacoNomes = espaco;
    return e;
}
