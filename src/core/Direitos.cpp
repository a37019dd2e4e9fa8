#include "core/Direitos.h"
#include "core/LeituraConfig.h"

#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QHash>
#include <QSet>


namespace {

// Whole entries only: "estoquever" is not held through "estoqueveralgo".
bool ListaTem(const QStringList& lista, const QString& chave) {
    const QString procurada = Minusculo(chave);
    if (procurada.isEmpty()) return false;
    return lista.contains(procurada, Qt::CaseInsensitive);
}

// One company's row of settings as a unit of work on the connection read
// it.  A line save asks about seven settings of its company; inside one
// transaction the server gives the same snapshot to every read, so the row
// is read once and answers them all, until the unit ends or writes anything.
struct EmpresaLida {
    const Conexao* conexao = nullptr;
    QString empresa;
    QString documento;  // the open document whose actions read it; empty for one action only
    unsigned long long transacao = 0, escritas = 0, mudancas = 0;
    bool temLinha = false;
    QHash<QString, QString> valores;  // lower-case column -> value; absent key = no such column
    QSet<QString> nulos;
};

thread_local EmpresaLida empresaLida;
thread_local int acoesAbertas = 0;  // live MesmaLeituraConfig scopes
thread_local int postagensAbertas = 0;  // of which postings that write no setting
thread_local QString documentoAberto;   // the document key of the innermost scope that gave one
// Bumped when a document is begun or left: keys given before no longer match.
thread_local unsigned long long geracaoLeituras = 0;

// The kept row of `empresa` when it still stands, read again otherwise;
// nullptr outside a transaction and outside an action's scope (every read
// then asks the server, as other workstations may change the settings at any
// moment) or when the read fails.
const EmpresaLida* LinhaDaEmpresa(Conexao& rede, const QString& empresa) {
    const unsigned long long transacao = rede.transacaoAtual();
    if (transacao == 0 && acoesAbertas == 0) return nullptr;
    EmpresaLida& e = empresaLida;
    const bool mesmaLinha = e.conexao == &rede && e.mudancas == Conexao::mudancasExternas() && e.empresa == empresa;
    // A document's actions write lines, stock and ledger, never settings:
    // its own writes do not make the row old.
    const bool mesmoDocumento = !documentoAberto.isEmpty() && e.documento == documentoAberto;
    if (mesmaLinha &&
        (postagensAbertas > 0 || mesmoDocumento || (e.transacao == transacao && e.escritas == rede.escritas())))
        return &e;
    e = EmpresaLida{};
    Consulta q(&rede);
    AbreSql(q, rede, QStringLiteral("select * from empresa where descricao=") + Aspas(empresa), true);
    if (!q.ativo()) return nullptr;
    e.temLinha = !q.vazio();
    const QStringList nomes = q.nomesCampos();
    for (int i = 0; i < nomes.size(); ++i) {
        const QString nome = nomes[i].toLower();
        if (!e.temLinha) {
            e.valores.insert(nome, QString());
            continue;
        }
        const Campo c = q.campo(i);
        e.valores.insert(nome, c.comoTexto());
        if (c.isNull()) e.nulos.insert(nome);
    }
    q.fecha();
    e.conexao = &rede;
    e.empresa = empresa;
    e.documento = documentoAberto;
    e.transacao = transacao;
    e.escritas = rede.escritas();
    e.mudancas = Conexao::mudancasExternas();
    return &e;
}

void RegistraOpcaoDesconhecida(const QString& nome, const QString& empresa) {
    RegistraLog(QStringLiteral("ConfigAtiva"), QStringLiteral("Opção desconhecida na tabela empresa: ") + nome +
                                                   QStringLiteral(" (empresa ") + empresa + QStringLiteral(")"));
}

} // namespace

MesmaLeituraConfig::MesmaLeituraConfig(bool postagem, const QString& documento)
    : postagem_(postagem),
      documento_(documento.isEmpty() ? QString() : documento + u'#' + QString::number(geracaoLeituras)),
      documentoAnterior_(documentoAberto) {
    // A row kept by an earlier action is not this one's, unless both act on
    // the same open document; nor one an enclosing action read before this
    // posting began.
    const bool doDocumento = !documento_.isEmpty() && empresaLida.documento == documento_;
    if ((acoesAbertas++ == 0 || postagem) && !doDocumento) empresaLida = EmpresaLida{};
    if (postagem) ++postagensAbertas;
    if (!documento_.isEmpty()) documentoAberto = documento_;
}

MesmaLeituraConfig::~MesmaLeituraConfig() {
    if (postagem_) --postagensAbertas;
    documentoAberto = documentoAnterior_;
    // The document's next action takes the row over.
    if (--acoesAbertas == 0 && (documento_.isEmpty() || empresaLida.documento != documento_)) empresaLida = EmpresaLida{};
}

void EsqueceLeituraConfig() {
    ++geracaoLeituras;
    empresaLida = EmpresaLida{};
}

QString DocumentoDasLeituras() { return documentoAberto; }

bool TemDireito(const QString& chave, bool mostraRecusa) {
    const bool tem = FormProceda && ListaTem(FormProceda->ListaDireitos, chave);
    if (!tem && mostraRecusa)
        Mensagem(UsuarioLogado +
                     QStringLiteral(" você não tem direito a usar essa função, consulte o administrador de "
                                    "direitos do sistema."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    return tem;
}

bool TemConfigLocal(const QString& chave) {
    return FormProceda && ListaTem(FormProceda->ListaConfigLocal, chave);
}

std::optional<bool> LeConfigAtiva(const QString& nome, const QString& empresa, QString* erro) {
    const auto falha = [&](const QString& motivo) -> std::optional<bool> {
        if (erro) *erro = motivo;
        return std::nullopt;
    };
    if (!FormProceda) return falha(QStringLiteral("sem conexão com o banco de dados"));
    Conexao& rede = FormProceda->ZelvarRede;
    QString sql;
    if (empresa.isEmpty()) {
        sql = QStringLiteral("select status from  cfblob where nome=") + Aspas(nome);
    } else {
        // The name becomes a column of the statement: only a plain name that
        // `empresa` really has may go there.  Anything else is a caller's
        // mistake (or a hostile text) and is logged, never "repaired" by
        // restructuring the company table.
        if (!IdentificadorSqlValido(nome)) {
            RegistraOpcaoDesconhecida(nome, empresa);
            return false;
        }
        if (const EmpresaLida* lida = LinhaDaEmpresa(rede, empresa)) {
            const auto it = lida->valores.constFind(nome.toLower());
            if (it == lida->valores.constEnd()) {
                RegistraOpcaoDesconhecida(nome, empresa);
                return false;
            }
            return lida->temLinha && !lida->nulos.contains(nome.toLower()) && it.value() == QLatin1String("T");
        }
        // Where the row is kept, no row means its read failed.
        if (rede.transacaoAtual() != 0 || acoesAbertas > 0)
            return falha(QStringLiteral("a empresa ") + empresa + QStringLiteral(" não pôde ser lida"));
        if (!ExisteCampo(rede, QStringLiteral("empresa"), nome)) {
            RegistraOpcaoDesconhecida(nome, empresa);
            return false;
        }
        sql = QStringLiteral("select ") + nome + QStringLiteral(" from empresa where descricao=") + Aspas(empresa);
    }
    Consulta q(&rede);
    if (!AbreLeitura(q, rede, sql)) return falha(q.erro().mensagem);
    const bool ativa = !q.vazio() && q.quantidadeCampos() > 0 && !q.campo(0).isNull() &&
                       q.campo(0).comoTexto() == QLatin1String("T");
    q.fecha();
    return ativa;
}

bool ConfigAtiva(const QString& nome, const QString& empresa) { return LeConfigAtiva(nome, empresa).value_or(false); }

// ---- button marking --------------------------------------------------------------

AcaoBotao DecideAcaoBotao(const QString& chave, const QString& dica) {
    if (chave.isEmpty()) return AcaoBotao::Nada;
    const bool marcado = dica.contains(MarcaSemDireito);
    if (chave == QLatin1String("false") && !marcado) return AcaoBotao::Marca;
    if (chave == QLatin1String("true")) return AcaoBotao::Libera;
    const bool tem = TemDireito(chave, false);
    if (!tem && !marcado) return AcaoBotao::Marca;
    if (tem) return AcaoBotao::Libera;
    return AcaoBotao::Desmarca;
}

QString ArquivoSemDireito(const QString& tamanho) {
    return JuntaCaminho(PastaPrograma(), tamanho == QLatin1String("80") ? QStringLiteral("\\bmp\\semdireito80.bmp")
                                                                        : QStringLiteral("\\bmp\\semdireito40.bmp"));
}

QString DicaSemMarca(const QString& dica) { return RemoveTexto(dica, SufixoSemDireito); }

void RegistraFalhaBotao(const QString& detalhe) {
    try {
        RegistraLog(QStringLiteral("ConfiguraBotao"), detalhe);
    } catch (...) {
        // Logging is best effort here: the button is already handled.
    }
}
