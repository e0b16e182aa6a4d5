# Standard errors of the binormal maximum-likelihood fit in 50-digit arithmetic (mpmath): the maximum by
# Newton steps and the observed information by mpmath's numerical differentiation, both at a precision
# far beyond double's, for RocAnalysisTest.cpp (BinormalFit.StandardErrorsFromTheExactHessian).
#   python3 tests/analyses/oracles/binormal_hessian.py
import mpmath as m

m.mp.dps = 50


def fit(noise, signal):
    k = len(noise)

    def ll(*p):
        a, b, cuts = p[0], p[1], list(p[2:])
        edges = [m.mpf("-inf")] + cuts + [m.mpf("inf")]
        total = m.mpf(0)
        for j in range(k):
            pn = m.ncdf(edges[j + 1]) - m.ncdf(edges[j])
            ps = m.ncdf(b * edges[j + 1] - a) - m.ncdf(b * edges[j] - a)
            total += noise[j] * m.log(pn) + signal[j] * m.log(ps)
        return total

    n = 2 + k - 1
    cn = [m.mpf(sum(noise[: j + 1])) / sum(noise) for j in range(k - 1)]
    cs = [m.mpf(sum(signal[: j + 1])) / sum(signal) for j in range(k - 1)]
    cuts = [m.sqrt(2) * m.erfinv(2 * c - 1) for c in cn]
    a = sum(c - m.sqrt(2) * m.erfinv(2 * s - 1) for c, s in zip(cuts, cs)) / (k - 1)
    p = [a, m.mpf(1)] + cuts

    def derivatives(p):
        g = m.matrix(n, 1)
        h = m.matrix(n, n)
        for i in range(n):
            order = [0] * n
            order[i] = 1
            g[i] = m.diff(ll, p, tuple(order))
            for j in range(i, n):
                if i >= 2 and j - i > 1:
                    continue  # two cutoffs that do not bound one category: no term holds both
                order = [0] * n
                order[i] += 1
                order[j] += 1
                h[i, j] = h[j, i] = m.diff(ll, p, tuple(order))
        return g, h

    for _ in range(30):
        g, h = derivatives(p)
        step = m.lu_solve(h, g)
        scale = m.mpf(1)
        while True:
            q = [p[i] - scale * step[i] for i in range(n)]
            if q[1] > 0 and all(q[i] < q[i + 1] for i in range(2, n - 1)) and ll(*q) >= ll(*p) - m.mpf(10) ** -40:
                break
            scale /= 2
        p = q
        if max(abs(x) for x in step) < m.mpf(10) ** -35:
            break
    g, h = derivatives(p)
    v = m.inverse(-h)
    a, b = p[0], p[1]
    t = a / m.sqrt(1 + b * b)
    gz = [m.npdf(t) / m.sqrt(1 + b * b), -m.npdf(t) * a * b / (1 + b * b) ** 1.5]
    gd = [m.sqrt(2 / (1 + b * b)), -a * b * m.sqrt(2) / (1 + b * b) ** 1.5]
    quad = lambda w: sum(w[r] * v[r, c] * w[c] for r in range(2) for c in range(2))
    return {"a": a, "b": b, "se.a": m.sqrt(v[0, 0]), "se.b": m.sqrt(v[1, 1]), "se.Az": m.sqrt(quad(gz)),
            "se.da": m.sqrt(quad(gd))}


# Five categories, and twelve made by an integer rule the test repeats.
levels = range(1, 13)
cases = {
    "five": ([20, 12, 9, 6, 3], [4, 6, 10, 14, 21]),
    "twelve": ([1 + (j * 37) % 17 + 3 * max(0, 8 - abs(j - 4)) for j in levels],
               [1 + (j * 53) % 19 + 3 * max(0, 8 - abs(j - 9)) for j in levels]),
}
for case, (noise, signal) in cases.items():
    for name, value in fit(noise, signal).items():
        print(case, name, m.nstr(value, 20))
