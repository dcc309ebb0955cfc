#pragma once
// Sessions of this process whose connection was lost while they were active (a server that
// fell silent, a link cut): the server keeps them, and their subscriptions, until their time-out.
// The next connection to the same address activates each on its new channel and closes it with
// its subscriptions, so that repeated losses do not pile subscriptions up on the server.
#include "TiposUa.h"

#include <string>
#include <vector>

class SessoesPerdidas {
public:
    struct Sessao {
        ua::NodeIdUa token;
        // The policy the session was activated with: activating it again must name the same.
        std::string politicaAnonima;
    };

    static void guardar(const std::string &url, const Sessao &sessao);
    // The sessions lost on `url`, now in the caller's hands.
    static std::vector<Sessao> retirar(const std::string &url);
};
