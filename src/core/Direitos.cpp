#include "core/Direitos.h"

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


namespace {

// Whole entries only: "estoquever" is not held through "estoqueveralgo".
bool ListaTem(const QStringList& lista, const QString& chave) {
    const QString procurada = Minusculo(chave);
    if (procurada.isEmpty()) return false;
    return lista.contains(procurada, Qt::CaseInsensitive);
}

} // namespace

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

bool ConfigAtiva(const QString& nome, const QString& empresa) {
    if (!FormProceda) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    QString sql;
    if (empresa.isEmpty()) {
        sql = QStringLiteral("select status from  cfblob where nome=") + Aspas(nome);
    } else {
        // The name becomes a column of the statement: only a plain name that
        // `empresa` really has may go there.  Anything else is a caller's
        // mistake (or a hostile text) and is logged, never "repaired" by
        // restructuring the company table.
        if (!IdentificadorSqlValido(nome) || !ExisteCampo(rede, QStringLiteral("empresa"), nome)) {
            RegistraLog(QStringLiteral("ConfigAtiva"),
                        QStringLiteral("Opção desconhecida na tabela empresa: ") + nome +
                            QStringLiteral(" (empresa ") + empresa + QStringLiteral(")"));
            return false;
        }
        sql = QStringLiteral("select ") + nome + QStringLiteral(" from ") + QStringLiteral("empresa where descricao=") +
              Aspas(empresa);
    }
    Consulta q(&rede);
    AbreSql(q, rede, sql, true);
    bool ativa = false;
    if (q.ativo() && !q.vazio() && q.quantidadeCampos() > 0) {
        const Campo c = q.campo(0);
        ativa = !c.isNull() && c.comoTexto() == QLatin1String("T");
    }
    q.fecha();
    return ativa;
}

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
