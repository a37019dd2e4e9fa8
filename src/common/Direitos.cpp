/*
 * Answers whether a right, a local setting or a stored option is on, decides how a button should
 * be marked, and fills the tree of options. Rights and local settings are looked up in lists held
 * by FormProceda, while an option is read from the database at each call. The button helpers only
 * return a decision, a picture path or a cleaned hint; applying them is left to the caller. The
 * tree builder does not consult those lists: it runs the caller's statement on the given
 * connection and turns consecutive rows into up to four levels.
 */
#include "common/Direitos.h"

#include "common/Conversoes.h"
#include "common/Mensagem.h"
#include "common/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QApplication>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

// Whole entries only: "estoquever" is not held through "estoqueveralgo".
bool ListaTem(const QStringList& lista, const QString& chave) {
    const QString procurada = Minusculo(chave);
    // An empty key is refused outright, so a blank entry in the list cannot grant anything.
    if (procurada.isEmpty()) return false;
    return lista.contains(procurada, Qt::CaseInsensitive);
}

} // namespace

// Without FormProceda the right is denied. Pass `mostraRecusa` as false where the answer only
// shapes the screen, otherwise every denied check opens a message.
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

// The option lives in one of two places: without `empresa` it is the row of cfblob with that name,
// with it the column of that name in the company's row. The statement returns a single status
// column either way.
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
        // Only an exact "T" switches the option on. A null, a lower-case "t", a missing row and a
        // failed read all count as off.
        ativa = !c.isNull() && c.comoTexto() == QLatin1String("T");
    }
    q.fecha();
    return ativa;
}

// ---- button marking --------------------------------------------------------------

AcaoBotao DecideAcaoBotao(const QString& chave, const QString& dica) {
    // A button without a key is not under rights control and is left alone.
    if (chave.isEmpty()) return AcaoBotao::Nada;
    const bool marcado = dica.contains(MarcaSemDireito);
    // The literal keys "false" and "true" are the caller's own verdict and are tested before the
    // rights list. "true" releases the button without any look-up.
    if (chave == QLatin1String("false") && !marcado) return AcaoBotao::Marca;
    if (chave == QLatin1String("true")) return AcaoBotao::Libera;
    // Asked quietly, since marking the buttons of a screen must not open a message for each one.
    const bool tem = TemDireito(chave, false);
    if (!tem && !marcado) return AcaoBotao::Marca;
    if (tem) return AcaoBotao::Libera;
    return AcaoBotao::Desmarca;
}

// Only the exact text "80" picks the large picture; anything else, an empty text included, gets
// the one for 40.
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

// ---- rights and options tree --------------------------------------------------------

namespace {

// A column the statement did not select gives an empty text, so statements with different column
// sets can feed the same tree.
QString TextoCampo(Consulta& q, const QString& nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoTexto() : QString();
}

int FiguraCampo(Consulta& q, const QString& nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? int(c.comoInteiro()) : 0;
}

void DefineFigura(QTreeWidgetItem* item, int figura, const QList<QIcon>& imagens) {
    // The number is kept on the item even when `imagens` has no picture for it, so it can still be
    // read back.
    item->setData(0, PapelFiguraArvore, figura);
    if (figura >= 0 && figura < imagens.size()) item->setIcon(0, imagens.at(figura));
}

} // namespace

// The rows must come sorted by the level columns, because each is compared only with the one
// before it; unsorted rows would repeat nodes. Returns the number of entries matching `busca0`,
// which stays 0 when the pictures come from the columns.
int MontaArvoreOpcoes(QTreeWidget* arvore, QProgressBar* gauge, QWidget* progresso, Conexao& conexao,
                      const QString& sql, bool expande, bool figurasDasColunas, const QString& busca0,
                      const QList<QIcon>& imagens) {
    if (!arvore) return 0;
    const QString busca = Minusculo(busca0);
    // Drawing each of the thousands of nodes as it is added is what makes a
    // big tree slow: the tree is frozen until it is complete.
    arvore->setUpdatesEnabled(false);
    // The wait cursor needs a QApplication; under a plain QCoreApplication, or none, it is skipped
    // here and at the end.
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (progresso) progresso->setVisible(true);
    arvore->clear();

    // The entry numbers are padded to the width of the largest one so that
    // the captions sort and line up.
    int largura = 0;
    const QString tabela = TabelaDoSql(sql);
    Consulta q(&conexao);
    // The table name is pasted into a second statement, so it must be a plain identifier.
    // Otherwise the width stays 0 and the numbers are not padded.
    if (IdentificadorSqlValido(tabela)) {
        AbreSql(q, conexao,
                QStringLiteral("select id_cfblob from ") + tabela +
                    QStringLiteral(" order by id_cfblob desc limit 0,1"),
                true);
        // The width is the digit count of the highest number: with 1250 as the highest it is 4,
        // and entry 37 shows as [0037].
        if (q.ativo() && !q.vazio()) largura = int(q.campo(0).comoTexto().size());
    }

    int achados = 0;
    AbreSql(q, conexao, sql, true);
    if (q.ativo()) {
        if (gauge) {
            gauge->setMaximum(q.totalRegistros());
            gauge->setValue(0);
        }
        QString antPrincipal, antSecundario, antTerciario, antQuaternario;
        QTreeWidgetItem* raiz = nullptr;
        QTreeWidgetItem* secundario = nullptr;
        QTreeWidgetItem* terciario = nullptr;
        QTreeWidgetItem* entrada = nullptr;
        bool primeiraLinha = true;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString principal = TextoCampo(q, QStringLiteral("principal"));
            const QString secTexto = TextoCampo(q, QStringLiteral("secundario"));
            const QString terTexto = TextoCampo(q, QStringLiteral("terciario"));
            const QString quaTexto = TextoCampo(q, QStringLiteral("quaternario"));
            const QString numero = ZerosEsquerda(FiguraCampo(q, QStringLiteral("id_cfblob")), largura);

            // A node above is always made for the first row, so that every
            // entry has its parents even when a level is blank.
            if (primeiraLinha || principal != antPrincipal) {
                raiz = new QTreeWidgetItem(arvore, QStringList{principal});
                DefineFigura(raiz, figurasDasColunas ? FiguraCampo(q, QStringLiteral("imagempri")) : 0, imagens);
                antPrincipal = principal;
                // Forces a new second level even if its text repeats. Rows A/X and B/X give one X
                // under each root instead of hanging both on the first.
                secundario = nullptr;
            }
            if (!secundario || secTexto != antSecundario) {
                secundario = new QTreeWidgetItem(raiz, QStringList{secTexto});
                DefineFigura(secundario, figurasDasColunas ? FiguraCampo(q, QStringLiteral("imagemsec")) : 0,
                             imagens);
                antSecundario = secTexto;
                terciario = nullptr;
                antQuaternario.clear();
            }
            if (!terciario || terTexto != antTerciario) {
                // The number belongs to the entry itself, so the third level carries it only when
                // the row has no fourth.
                const QString legenda =
                    quaTexto.isEmpty() ? u'[' + numero + QStringLiteral("] ") + terTexto : terTexto;
                terciario = new QTreeWidgetItem(secundario, QStringList{legenda});
                DefineFigura(terciario, figurasDasColunas ? FiguraCampo(q, QStringLiteral("imagemter")) : 0,
                             imagens);
                antTerciario = terTexto;
                antQuaternario.clear();
                // Until a fourth level is made, the third-level node is the entry that receives
                // the picture and the data.
                entrada = terciario;
            }
            if (!quaTexto.isEmpty() && quaTexto != antQuaternario) {
                entrada = new QTreeWidgetItem(terciario, QStringList{u'[' + numero + QStringLiteral("] ") + quaTexto});
                antQuaternario = quaTexto;
            }

            int figura;
            if (figurasDasColunas) {
                figura = FiguraCampo(q, QStringLiteral("imagem"));
            } else {
                const bool ligado = TextoCampo(q, QStringLiteral("status")) == QLatin1String("T");
                // Without picture columns the number shows the state: 1 off, 2 on, and for a
                // search hit 3 off, 4 on.
                figura = ligado ? 2 : 1;
                const QString texto = Minusculo(quaTexto.isEmpty() ? terTexto : quaTexto);
                // The empty search is excluded because every text contains the empty text, which
                // would make each entry a hit.
                if (!busca.isEmpty() && texto.contains(busca)) {
                    figura = ligado ? 4 : 3;
                    ++achados;
                }
            }
            DefineFigura(entrada, figura, imagens);
            if (q.temCampo(u"nome")) entrada->setData(0, PapelNomeArvore, TextoCampo(q, QStringLiteral("nome")));
            if (q.temCampo(u"recno")) entrada->setData(0, PapelRecnoArvore, TextoCampo(q, QStringLiteral("recno")));
            primeiraLinha = false;
            if (gauge) gauge->setValue(gauge->value() + 1);
        }
    }
    q.fecha();

    if (progresso) progresso->setVisible(false);
    if (expande && arvore->topLevelItemCount() > 0) {
        arvore->expandAll();
        arvore->setCurrentItem(arvore->topLevelItem(0));
    }
    // Painting resumes only after expanding, so the tree is drawn once in its final state.
    arvore->setUpdatesEnabled(true);
    if (cursor) QApplication::restoreOverrideCursor();
    return achados;
}
