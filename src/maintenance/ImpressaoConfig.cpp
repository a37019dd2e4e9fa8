/*
 * Keeps the rules for print layout rows and the lists of prints allowed per movement type.
 * InstalaRegrasImpressaoTipo hangs its checks on the layout query, and AlterarDesign relies on
 * them when it posts the row before handing it to the designer. The rest works on lines of the
 * form "[type] name": LinhasMarcacoes splits the stored column into a working copy, ItemMarcado
 * reads that copy, and GravaMarcacoes rewrites the lines of one type. The caller holds the working
 * copy between calls and must keep it in step with the column.
 */
#include "maintenance/ImpressaoConfig.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"

#include <algorithm>

namespace {

// Shows the text and then leaves by the silent abort, so nothing after a call to it runs. Inside a
// hook this is what stops the value or the post; AlterarDesign catches it as AbortoSilencioso.
[[noreturn]] void Recusa(const QString& texto) {
    Mensagem(texto, QStringLiteral("Atenção"));
    AbortaSilenciosamente();
}

bool EmEdicaoImpressao(const Consulta& q) {
    return q.estado() == EstadoConsulta::Edicao || q.estado() == EstadoConsulta::Insercao;
}

}  // namespace

// Typed text is compared with this list when it is set in the field, not at the post, where
// antesGravar only asks that the module is not blank.
const QStringList& ModulosImpressao() {
    static const QStringList modulos = {
        QStringLiteral("Oficina"),  QStringLiteral("Venda"),     QStringLiteral("Movimento Venda"),
        QStringLiteral("Caixa"),    QStringLiteral("Etiquetas"), QStringLiteral("Morneta"),
        QStringLiteral("Expedição"), QStringLiteral("Produção"), QStringLiteral("Otica"),
        QStringLiteral("Cadastro Cliente"), QStringLiteral("Cadastro Fornecedor"), QStringLiteral("Financeiro"),
        QStringLiteral("Pet Clínica"),
    };
    return modulos;
}

// A name without a dot gains the extension; one with another extension keeps what precedes its
// first dot, so "Nota.Fiscal.txt" becomes "nota.fr3". The search for ".fr3" is case-sensitive, so
// "Nota.FR3" takes that path too. A blank name would come out as ".fr3", which is why antesGravar
// refuses blanks before calling this.
QString NormalizaNomeFormulario(const QString& nome0) {
    QString nome = nome0.trimmed();
    if (!nome.contains(u'.'))
        nome += QStringLiteral(".fr3");
    else if (!nome.contains(QLatin1String(".fr3")))
        nome = nome.section(u'.', 0, 0) + QStringLiteral(".fr3");
    return nome.toLower();
}

// Has to run before rows are added or edited, since the hooks act only from then on.
void InstalaRegrasImpressaoTipo(Consulta& q) {
    q.eventos().novoRegistro = [](Consulta& d) { d.campo(u"ativo").define(QStringLiteral("S")); };
    q.setAoDefinirTexto(QStringLiteral("modulo"), [](Campo campo, const QString& texto) {
        // Blank text passes here and is refused only at the post. The comparison ignores case, and
        // an accepted text is stored as typed.
        if (!texto.trimmed().isEmpty() && !ModulosImpressao().join(u'\n').toUpper().contains(texto.toUpper())) {
            Recusa(UsuarioLogado + QStringLiteral(" [") + texto +
                   QStringLiteral("] está incorreto, esse campo só pode ser alterado clicando e escolhendo entre as "
                                  "opções disponíveis !!!"));
        }
        campo.define(texto);
    });
    q.eventos().antesGravar = [](Consulta& d) {
        if (d.campo(u"modulo").comoTexto().trimmed().isEmpty())
            Recusa(UsuarioLogado + QStringLiteral(", o nome do módulo deve ser preenchido !!!"));
        if (d.campo(u"tituloformulario").comoTexto().trimmed().isEmpty())
            Recusa(UsuarioLogado + QStringLiteral(", o título do formulário deve ser preenchido !!!"));
        const QString nome = d.campo(u"nomeformulario").comoTexto();
        if (nome.trimmed().isEmpty()) Recusa(UsuarioLogado + QStringLiteral(", o nome do formulário deve ser preenchido !!!"));
        // The normalised name is put in the row before `ativo` is checked, so the field already
        // holds it if that last check refuses.
        d.campo(u"nomeformulario").define(NormalizaNomeFormulario(nome));
        const QString ativo = d.campo(u"ativo").comoTexto();
        // Case matters: a lower-case "s" is refused.
        if (ativo != QLatin1String("S") && ativo != QLatin1String("N"))
            Recusa(UsuarioLogado + QStringLiteral(", Ativo tem que ser [ S ou N ] !!!"));
    };
}

// An inactive or empty query is refused without a message. The tests of the SQL text and of the
// user's right come after the post, so a refusal there leaves the row saved.
bool AlterarDesign(Consulta& q) {
    if (!q.ativo() || q.vazio()) return false;
    if (!EmEdicaoImpressao(q)) q.edita();
    try {
        if (!q.grava()) {
            Mensagem(UsuarioLogado + QStringLiteral(", o formulário não foi gravado: ") + q.erro().mensagem +
                         QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"));
            return false;
        }
    } catch (const AbortoSilencioso&) {
        return false;  // the checks told why
    }
    const QString sql = q.campo(u"sintaxesql").comoTexto();
    if (sql.trimmed().isEmpty()) {
        Mensagem(UsuarioLogado +
                     QStringLiteral(", a sintaxe do sql para abrir o arquivo para edição do fastreport não pode ficar em branco !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    // An exact match, lower case with one blank: "select * from venda" passes, "SELECT * FROM
    // venda" is refused.
    if (!sql.contains(QLatin1String("* from"))) {
        Mensagem(UsuarioLogado + QStringLiteral(", não encontrei (* from_ na sintaxe do sql verifique !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    if (!TemDireito(QStringLiteral("alterarfastreport"))) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a alterar formulários em FastReport !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    // The hook is optional: when it is not set nothing opens, and the result is still true.
    if (AbreDesignerGancho) AbreDesignerGancho(q.campo(u"nomeformulario").comoTexto(), sql);
    return true;
}

// These texts are what stands between the brackets of the stored lines, so lines saved under an
// old wording would no longer match a reworded type.
const QStringList& TiposMovimentacaoImpressao() {
    static const QStringList tipos = {
        QStringLiteral("Cancelada"), QStringLiteral("Compra"), QStringLiteral("Compra Consignada"),
        QStringLiteral("Devolução do Cliente"), QStringLiteral("Devolução para Fornecedor"),
        QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Entrada Interna"), QStringLiteral("Expedição"),
        QStringLiteral("Frete / Remessa"), QStringLiteral("Locação"), QStringLiteral("Orçamento"),
        QStringLiteral("Ordem de Serviço"), QStringLiteral("Pedido Cliente"), QStringLiteral("Pedido para Fornecedor"),
        QStringLiteral("Perdas"), QStringLiteral("Pré-Pedido"), QStringLiteral("Reserva"), QStringLiteral("Saída Interna"),
        QStringLiteral("Transportes"), QStringLiteral("Venda"), QStringLiteral("Venda Consignada"),
    };
    return tipos;
}

// Only the CR of the line break is taken off. Other blanks stay, because ItemMarcado looks for the
// whole line.
QStringList LinhasMarcacoes(const QString& gravado) {
    QStringList linhas;
    for (const QString& l : gravado.split(u'\n'))
        if (!l.trimmed().isEmpty()) linhas << (l.endsWith(u'\r') ? l.chopped(1) : l);
    return linhas;
}

QStringList ImpressoesPadraoMovimento(const QStringList& titulosAtivos, const QStringList& catalogo) {
    QStringList lista = titulosAtivos;
    for (const QString& linha : catalogo) {
        // The name starts two characters past the "]": "[Venda] Cupom" gives "Cupom". Lines
        // without "] " are skipped, and a name found under several types is added once.
        const int fim = linha.indexOf(QStringLiteral("] "));
        if (fim < 0) continue;
        const QString nome = linha.mid(fim + 2);
        if (!lista.contains(nome)) lista << nome;
    }
    return lista;
}

QStringList ItensDoTipo(const QStringList& catalogo, const QString& tipo) {
    // The closing bracket in the mark keeps "Venda" from also taking the lines of "[Venda
    // Consignada]".
    const QString marca = u'[' + tipo + QStringLiteral("] ");
    QStringList itens;
    for (const QString& linha : catalogo)
        if (linha.startsWith(marca)) itens << linha.mid(marca.size());
    return itens;
}

// `gravado` only tells whether the column is blank; otherwise the answer comes from `copia`, so
// both must belong to the same column.
bool ItemMarcado(const QString& gravado, const QStringList& copia, const QString& tipo, const QString& item) {
    if (gravado.trimmed().isEmpty()) return true;
    return ExisteNaLista(copia, u'[' + tipo + QStringLiteral("] ") + item);
}

bool GravaMarcacoes(Consulta& geral, const QString& coluna, QStringList& copia, const QStringList& catalogo,
                    const QString& tipo, const QStringList& marcados) {
    // Without a current row there is nothing to store: the result is true and `copia` stays as it
    // was.
    if (!geral.ativo() || geral.vazio()) return true;
    const Campo f = geral.campo(coluna);
    if (f.comoTexto().trimmed().isEmpty()) {
        // An empty column allows every pair: it becomes the whole catalogue
        // before one pair is taken away.
        if (!EmEdicaoImpressao(geral)) geral.edita();
        f.define(catalogo.join(QStringLiteral("\r\n")));
        if (!geral.grava()) return false;
        copia = catalogo;
    }
    // The working copy follows what is stored, not what failed to be.
    QStringList nova = copia;
    // The type's lines are removed and the checked ones added at the end. With "[Venda] A",
    // "[Venda] B" and "[Compra] A" in the copy, type Venda and only A checked, the result is
    // "[Compra] A", "[Venda] A".
    const QString marca = u'[' + tipo + u']';
    nova.erase(std::remove_if(nova.begin(), nova.end(), [&](const QString& l) { return l.contains(marca); }),
               nova.end());
    for (const QString& item : marcados) nova << marca + u' ' + item;
    // Filling an empty column has already posted the row once, so the edit state is tested again
    // before the column changes.
    if (!EmEdicaoImpressao(geral)) geral.edita();
    f.define(nova.join(QStringLiteral("\r\n")));
    if (!geral.grava()) return false;
    copia = nova;
    return true;
}
