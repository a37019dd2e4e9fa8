/*
 * Loads the tab-separated address tables into hashes and answers which authority and which URL
 * serve a state. carrega reads the files through LeTabela, whose callbacks fill the hashes under
 * keys built by ChaveUf and ChaveServico; the lookups build the same keys. EnderecosServicosPadrao
 * keeps one loaded copy and reloads it when Assinatura changes. The chosen folder and that copy
 * are shared between threads under the one mutex of Trava.
 */
#include "platform/fiscaldoc/EnderecosServicos.h"

#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace enderecos_ws {

// Joins number and state, trimmed and in capitals: 55 and " sc" give "55|SC". The NFC-e look-up
// table uses it with the environment in place of the model.
QString ChaveUf(int modelo, const QString& uf) { return QString::number(modelo) + u'|' + uf.trimmed().toUpper(); }

// Insertion and lookup both go through here, so case and outer blanks do not matter: 65, "svrs", 2
// and "NfeAutorizacao" give "65|SVRS|2|nfeautorizacao".
QString ChaveServico(int modelo, const QString& autorizador, int ambiente, const QString& servico) {
    return QString::number(modelo) + u'|' + autorizador.trimmed().toUpper() + u'|' + QString::number(ambiente) + u'|' +
           servico.trimmed().toLower();
}

// Reads a tab-separated table whose first line names its columns; hands each
// line to porLinha as the values of the wanted columns, in the order asked.
// Columns are found by name so that a column added to the published list does
// not shift the ones we read.  Empty lines are skipped.
bool LeTabela(const QString& caminho, const QStringList& colunas,
              const std::function<void(const QStringList&)>& porLinha, QString& erro) {
    const QString nome = QFileInfo(caminho).fileName();
    bool ok = false;
    const QStringList linhas = LeLinhas(caminho, &ok);
    if (!ok) {
        erro = QStringLiteral("Tabela de endereços dos web services não encontrada: %1").arg(caminho);
        return false;
    }
    if (linhas.isEmpty()) {
        erro = QStringLiteral("Tabela de endereços dos web services vazia: %1").arg(caminho);
        return false;
    }
    // Header names are compared exactly, with neither trimming nor case folding.
    const QStringList cabecalho = linhas.first().split(u'\t');
    QList<int> posicoes;
    for (const QString& c : colunas) {
        const int p = cabecalho.indexOf(c);
        if (p < 0) {
            erro = QStringLiteral("Coluna \"%1\" ausente em %2.").arg(c, nome);
            return false;
        }
        posicoes << p;
    }
    for (int i = 1; i < linhas.size(); ++i) {
        if (linhas[i].trimmed().isEmpty()) continue;
        const QStringList campos = linhas[i].split(u'\t');
        QStringList valores;
        for (int p : posicoes) {
            // A wanted column that is present but blank counts as missing too. Columns that were
            // not asked for are not checked.
            if (p >= campos.size() || campos[p].trimmed().isEmpty()) {
                erro = QStringLiteral("Linha %1 de %2 incompleta.").arg(i + 1).arg(nome);
                return false;
            }
            valores << campos[p].trimmed();
        }
        // Rows are handed over as they are read. When a later line fails, the earlier ones have
        // already reached the callback, so the caller must go by the return value.
        porLinha(valores);
    }
    return true;
}

// Plain number check, used for the environment column as well as the model.
bool ModeloValido(const QString& texto, int& modelo) {
    bool ok = false;
    modelo = texto.toInt(&ok);
    return ok;
}

// The order matters: carrega picks the files by index, 0 and 1 being required, 2 and 3 optional.
// Assinatura walks the same list.
const QStringList& NomesTabelas() {
    static const QStringList nomes{QStringLiteral("authorizers.tsv"), QStringLiteral("webservices.tsv"),
                                   QStringLiteral("nfce-consult-urls.tsv"), QStringLiteral("contingency.tsv")};
    return nomes;
}

}  // namespace enderecos_ws

using namespace enderecos_ws;

// Errors are not thrown: the object comes back with erro_ filled and carregado_ false. Only a run
// through all the checks sets carregado_.
EnderecosServicos EnderecosServicos::carrega(const QString& pasta) {
    EnderecosServicos e;
    e.pasta_ = pasta;
    const auto caminho = [&](int i) { return JuntaCaminho(pasta, NomesTabelas()[i]); };
    QString erro;
    bool linhaRuim = false;

    // Model and environment must be numbers; a line with words there is as
    // broken as a short one.
    const auto numero = [&](const QString& t, int& n) {
        // The flag is never cleared, so after one bad number the later rows are skipped as well,
        // and the load is refused at the end.
        if (!ModeloValido(t, n)) linhaRuim = true;
        return !linhaRuim;
    };

    if (!LeTabela(caminho(0), {QStringLiteral("model"), QStringLiteral("uf"), QStringLiteral("authorizer")},
                  [&](const QStringList& v) {
                      // A repeated state replaces the earlier row here, unlike the service
                      // addresses below, where the first one stays.
                      int modelo = 0;
                      if (numero(v[0], modelo)) e.autorizadores_.insert(ChaveUf(modelo, v[1]), v[2].toUpper());
                  },
                  erro) ||
        !LeTabela(caminho(1),
                  {QStringLiteral("model"), QStringLiteral("authorizer"), QStringLiteral("environment"),
                   QStringLiteral("service"), QStringLiteral("operation"), QStringLiteral("version"),
                   QStringLiteral("url")},
                  [&](const QStringList& v) {
                      int modelo = 0, ambiente = 0;
                      if (!numero(v[0], modelo) || !numero(v[2], ambiente)) return;
                      const QString chave = ChaveServico(modelo, v[1], ambiente, v[3]);
                      // The first row of a service stands: a repeated row in the
                      // published list is a later, usually mistyped, copy.
                      if (!e.enderecos_.contains(chave))
                          e.enderecos_.insert(chave, EnderecoServicoFiscal{v[1].toUpper(), v[4], v[5], v[6]});
                  },
                  erro)) {
        e.erro_ = erro;
        return e;
    }
    for (int i : {2, 3}) {
        // A missing optional file is skipped, but one that exists must be well formed, or the
        // whole load fails.
        if (!ArquivoExiste(caminho(i))) continue;
        const bool ok =
            i == 2 ? LeTabela(caminho(i), {QStringLiteral("environment"), QStringLiteral("uf"), QStringLiteral("url")},
                              [&](const QStringList& v) {
                                  int ambiente = 0;
                                  if (numero(v[0], ambiente)) e.consultasNfce_.insert(ChaveUf(ambiente, v[1]), v[2]);
                              },
                              erro)
                   : LeTabela(caminho(i), {QStringLiteral("model"), QStringLiteral("uf"), QStringLiteral("authorizer")},
                              [&](const QStringList& v) {
                                  int modelo = 0;
                                  if (numero(v[0], modelo))
                                      e.contingencias_.insert(ChaveUf(modelo, v[1]), v[2].toUpper());
                              },
                              erro);
        if (!ok) {
            e.erro_ = erro;
            return e;
        }
    }
    // Tested after the tables are read, because the callbacks cannot stop LeTabela themselves.
    if (linhaRuim) {
        e.erro_ = QStringLiteral("Modelo ou ambiente não numérico nas tabelas de endereços de %1.").arg(pasta);
        return e;
    }
    e.carregado_ = true;
    return e;
}

QString EnderecosServicos::autorizador(int modelo, const QString& uf, bool contingencia) const {
    return (contingencia ? contingencias_ : autorizadores_).value(ChaveUf(modelo, uf));
}

EnderecoServicoFiscal EnderecosServicos::endereco(int modelo, const QString& uf, int ambiente, const QString& servico,
                                                  bool contingencia) const {
    if (contingencia) {
        // No fallback to the normal authority: without a contingency authority the answer is an
        // empty address, whose encontrado() is false.
        const QString svc = autorizador(modelo, uf, true);
        return svc.isEmpty() ? EnderecoServicoFiscal{} : enderecos_.value(ChaveServico(modelo, svc, ambiente, servico));
    }
    // The first try takes uf as the row's own authority, which serves both a state with its own
    // rows and letters such as "AN". Only then is the state's authorizer looked up.
    if (auto it = enderecos_.constFind(ChaveServico(modelo, uf, ambiente, servico)); it != enderecos_.constEnd())
        return *it;
    const QString aut = autorizador(modelo, uf);
    if (aut.isEmpty()) return {};
    return enderecos_.value(ChaveServico(modelo, aut, ambiente, servico));
}

QString EnderecosServicos::urlConsultaNfce(const QString& uf, int ambiente) const {
    return consultasNfce_.value(ChaveUf(ambiente, uf));
}

namespace enderecos_ws {

// Guards PastaDefinida and the cached tables. A QMutex of this kind is not recursive, so no
// function may call another that locks it while holding it.
QMutex& Trava() {
    static QMutex m;
    return m;
}
QString& PastaDefinida() {
    static QString p;
    return p;
}

// What tells a stale copy from a fresh one: the folder and each table's
// modification time and size.
QString Assinatura(const QString& pasta) {
    // A missing file adds "-", so its later arrival changes the text as well. Two files, one of
    // them absent, would give "folder|1000:20|-".
    QString a = pasta;
    for (const QString& n : NomesTabelas()) {
        const QFileInfo f(JuntaCaminho(pasta, n));
        a += u'|' + (f.exists() ? QString::number(f.lastModified().toMSecsSinceEpoch()) + u':' +
                                      QString::number(f.size())
                                : QStringLiteral("-"));
    }
    return a;
}

}  // namespace enderecos_ws

QString PastaEnderecosServicos() {
    QMutexLocker trava(&Trava());
    // Copied under the lock; the default path is then built without holding it.
    const QString p = PastaDefinida();
    trava.unlock();
    return p.isEmpty() ? JuntaCaminho(PastaPrograma(), QStringLiteral("WebServices")) : p;
}

QString DefinePastaEnderecosServicos(const QString& pasta) {
    QMutexLocker trava(&Trava());
    // The old value comes back so that a caller can restore it; an empty folder returns to the
    // default.
    return std::exchange(PastaDefinida(), pasta);
}

EnderecosServicos EnderecosServicosPadrao() {
    static QString assinaturaLida;
    static std::optional<EnderecosServicos> lidos;
    // Both lines stay before the lock, since PastaEnderecosServicos takes the same mutex and would
    // deadlock. The signature is also taken before reading: a file changed in between leaves the
    // older signature stored, and the next call reads again.
    const QString pasta = PastaEnderecosServicos();
    const QString assinatura = Assinatura(pasta);
    QMutexLocker trava(&Trava());
    if (!lidos || assinatura != assinaturaLida) {
        // A failed load is kept like a good one, so the files are not read again until one of them
        // or the folder changes.
        lidos = EnderecosServicos::carrega(pasta);
        assinaturaLida = assinatura;
    }
    // Returns a copy, made while the lock is still held, so a later reload does not touch what the
    // caller has.
    return *lidos;
}
