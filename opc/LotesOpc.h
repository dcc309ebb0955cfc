#pragma once
// Requests cut to the server's operation limits.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

// Calls `f` on consecutive slices of at most `maximo` (0: all at once) and joins the results.
template <class T, class F>
auto emLotes(const std::vector<T> &todos, uint32_t maximo, F f)
{
    if (maximo == 0 || todos.size() <= maximo)
        return f(todos);
    decltype(f(todos)) resultado;
    for (size_t i = 0; i < todos.size(); i += maximo) {
        const auto fim = todos.begin() + ptrdiff_t(std::min(todos.size(), i + maximo));
        auto parte = f(std::vector<T>(todos.begin() + ptrdiff_t(i), fim));
        resultado.insert(resultado.end(), std::make_move_iterator(parte.begin()), std::make_move_iterator(parte.end()));
    }
    return resultado;
}
