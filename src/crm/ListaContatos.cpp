/*
 * Turns the filter fields of a contact list into SQL, and supplies the statements, captions and
 * listing layout that differ by list type. FiltroContatos collects conditions and their readable
 * pieces side by side; its condicao() then feeds both SqlCargaLista, which loads the rows, and
 * ContaLista, which counts them, so the two agree on the filter. Table, starting order and row
 * limit each come from one function per list type. A new type must be handled in each of those
 * switches.
 */
#include "crm/ListaContatos.h"

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QStringList>

// " and " goes only between conditions, while description pieces are simply placed side by side,
// as in "(Nome=ANA)(UF=SP)". A condition containing "or" must bring its own parentheses, because
// "and" binds tighter.
void FiltroContatos::junta(const QString& condicao, const QString& peca) {
    condicao_ += (condicao_.isEmpty() ? QString() : QStringLiteral(" and ")) + condicao;
    descricao_ += peca;
}

void FiltroContatos::prefixo(const QString& coluna, const QString& texto, const QString& rotulo) {
    // Trimming serves only to recognise a blank field; the text itself is passed on untrimmed, to
    // the search and to the description alike.
    if (texto.trimmed().isEmpty()) return;
    junta(coluna + QStringLiteral(" like ") + LikePrefixo(texto), u'(' + rotulo + u'=' + texto + u')');
}

void FiltroContatos::contem(const QString& coluna, const QString& texto, const QString& rotulo) {
    if (texto.trimmed().isEmpty()) return;
    junta(coluna + QStringLiteral(" like ") + LikeContem(texto), u'(' + rotulo + u'=' + texto + u')');
}

void FiltroContatos::igual(const QString& coluna, const QString& texto, const QString& rotulo) {
    if (texto.trimmed().isEmpty()) return;
    junta(coluna + u'=' + CitaTextoSql(texto), u'(' + rotulo + u'=' + texto + u')');
}

void FiltroContatos::limiteData(const QString& coluna, const QString& operador, const QString& texto,
                                const QString& rotulo, bool comHora) {
    // An unfilled mask begins with blanks or a separator, which toInt reads as 0, so the bound is
    // left out. Two calls, one with ">=" and one with "<=", make a closed range.
    if (texto.left(2).toInt() <= 0) return;
    junta(coluna + operador + (comHora ? DataHoraSql(texto) : DataSql(texto)),
          u'(' + rotulo + operador + texto + u')');
}

// Nothing is tested here: the caller must pass a complete condition, since an empty one would
// leave an " and " with nothing beside it.
void FiltroContatos::expressao(const QString& condicao, const QString& descricao) { junta(condicao, descricao); }

// The birthday test enters the condition only; descricao_ stays as it was.
void FiltroContatos::aniversario(const QString& inicio, const QString& fim) {
    const QString testes = TestesAniversario(inicio, fim);
    if (testes.isEmpty()) return;
    condicao_ += (condicao_.isEmpty() ? QString() : QStringLiteral("and")) + testes;
}

// The leading blank matters to ContaLista, which appends this text directly after the table name.
QString FiltroContatos::condicao() const {
    return condicao_.isEmpty() ? QString() : QStringLiteral(" where ") + condicao_;
}

QString TestesAniversario(const QString& inicio, const QString& fim) {
    // A field still being typed is too short or holds mask blanks, and is treated as no filter
    // rather than as an error.
    if (inicio.size() < 5 || fim.size() < 5 || inicio.contains(u' ') || fim.contains(u' ')) return {};
    const int d1 = inicio.left(2).toInt(), m1 = inicio.mid(3, 2).toInt();
    const int d2 = fim.left(2).toInt(), m2 = fim.mid(3, 2).toInt();
    if (d1 < 1 || d1 > 31 || d2 < 1 || d2 > 31 || m1 < 1 || m1 > 12 || m2 < 1 || m2 > 12) return {};
    QStringList testes;
    auto dia = [&testes](int d, int m) {
        // Both numbers are padded to two digits because the column is compared as text: day 5 of
        // March gives '05/03'.
        testes << QStringLiteral("Aniversario='%1/%2'").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    };
    // A range ending before it starts (December to January) runs over the
    // turn of the year instead of giving an empty test the server refuses.
    const bool volta = m2 < m1 || (m2 == m1 && d2 < d1);
    // Counts the months touched, both ends included. From 30/12 to 02/01 it is 0 + 1 + 1 = 2. From
    // 10/05 back to 05/05 it is 7 + 5 + 1 = 13, as May is visited at both ends.
    const int meses = volta ? (12 - m1) + m2 + 1 : m2 - m1 + 1;
    for (int i = 0; i < meses; ++i) {
        // Steps through the months with a wrap after December: starting at 12, i = 1 gives (11 +
        // 1) % 12 + 1 = 1.
        const int m = (m1 - 1 + i) % 12 + 1;
        const int de = i == 0 ? d1 : 1;
        // Only the first and last months are cut short; the others run to 31 whatever their
        // length. A test such as '31/02' names no real day, and 29/02 is covered without knowing
        // the year.
        const int ate = i == meses - 1 ? d2 : 31;
        for (int d = de; d <= ate; ++d) dia(d, m);
    }
    // The parentheses keep the "or" chain together when it is joined to other conditions.
    return u'(' + testes.join(QStringLiteral(" or ")) + u')';
}

// StandBy leaves the switch and shares the final return, so every path returns a value. With no
// default label, a compiler can warn when a new type is not handled.
QString TabelaLista(TipoListaContato tipo) {
    switch (tipo) {
    case TipoListaContato::Potencial: return QStringLiteral("clipot");
    case TipoListaContato::Marketing: return QStringLiteral("climkt");
    case TipoListaContato::StandBy: break;
    }
    return QStringLiteral("clistdby");
}

QString OrdemInicialLista(TipoListaContato tipo) {
    switch (tipo) {
    case TipoListaContato::Potencial: return QStringLiteral("Inclusao");
    case TipoListaContato::Marketing: return QStringLiteral("Nome");
    case TipoListaContato::StandBy: break;
    }
    return QStringLiteral("Fantasia");
}

// The limits 100 and 50 are also written out in the captions of TituloLista and must be changed
// together with them.
int LimiteInicialLista(TipoListaContato tipo) {
    switch (tipo) {
    case TipoListaContato::Potencial: return 100;
    case TipoListaContato::Marketing: return 50;
    case TipoListaContato::StandBy: break;
    }
    return 0;
}

QString SqlCargaLista(TipoListaContato tipo, const QString& condicao, const QString& ordem, bool primeira) {
    // A column name cannot be quoted like a value, so a text that is not a valid identifier is
    // replaced by the list's starting order.
    const QString coluna = IdentificadorSqlValido(ordem) ? ordem : OrdemInicialLista(tipo);
    QString sql = QStringLiteral("select * from ") + TabelaLista(tipo) + u' ' + condicao + QStringLiteral(" order by ") + coluna;
    const int limite = LimiteInicialLista(tipo);
    // The limit applies only to an unfiltered first load, so a filter always searches the whole
    // table. Marketing then ends in " limit 0,50"; StandBy has limit 0 and gets no clause.
    if (primeira && condicao.isEmpty() && limite > 0) sql += QStringLiteral(" limit 0,") + QString::number(limite);
    return sql;
}

int ContaLista(TipoListaContato tipo, const QString& condicao) {
    // A result that is not a number, such as an empty text, counts as 0.
    return ValorSql(QStringLiteral("select count(recno) from ") + TabelaLista(tipo) + condicao).toInt();
}

QString TituloLista(TipoListaContato tipo, int n, bool primeira, bool clinica) {
    const QString q = QString::number(n);
    switch (tipo) {
    case TipoListaContato::Potencial:
        if (primeira)
            return q + (clinica ? QStringLiteral(" Paciente(s) Potencial(is) Mostrado apenas 100 - use Filtro")
                                : QStringLiteral(" Cliente(s) Potencial(is) Mostrado apenas 100 - use Filtro"));
        return q + (clinica ? QStringLiteral(" Pacientes(s) Potencial(is)") : QStringLiteral(" Cliente(s) Potencial(is)"));
    case TipoListaContato::Marketing:
        return q + (primeira ? QStringLiteral(" Cliente(s) para Tele Marketing - exibido 50 registros usar filtro")
                             : QStringLiteral(" Cliente(s) para Tele Marketing"));
    case TipoListaContato::StandBy: break;
    }
    return q + QStringLiteral(" Cliente(s) Stand-By");
}

QString TituloContador(TipoListaContato tipo, int contador) {
    // A counter that has dropped below zero is shown as 0.
    const QString q = QString::number(qMax(0, contador));
    switch (tipo) {
    case TipoListaContato::Potencial: return q + QStringLiteral(" Clientes Potenciais");
    case TipoListaContato::Marketing: return q + QStringLiteral(" Clientes para Tele Marketing");
    case TipoListaContato::StandBy: break;
    }
    return q + QStringLiteral(" Clientes Stand-By");
}

QString GravaListaEmailContatos(Consulta& lista, const QString& campoNome, const QString& nomeLista) {
    if (nomeLista.trimmed().isEmpty()) return {};
    const QString arquivo =
        JuntaCaminho(JuntaCaminho(DriveSistema, PastaSistema, QStringLiteral("txt")), NomeArquivoListaEmail(nomeLista));
    // Only a negative result means failure; a count of zero still returns the path.
    return GravaListaEmail(lista, arquivo, campoNome) < 0 ? QString() : arquivo;
}

ListagemCliente ListagemSinteticaContatos(TipoListaContato tipo) {
    // The telemarketing table names its name, contact and phone columns differently, so one flag
    // picks the field while titles and widths stay common to the three lists.
    const bool mkt = tipo == TipoListaContato::Marketing;
    const auto c = [](const char* titulo, int largura, const char* campo) {
        return ColunaListagemCliente{QString::fromUtf8(titulo), largura, QString::fromLatin1(campo)};
    };
    ListagemCliente l;
    l.item = QStringLiteral("Listagem Sintética ");
    switch (tipo) {
    case TipoListaContato::Potencial: l.titulo = QStringLiteral("Cadastro de Clientes Potenciais Sintético"); break;
    case TipoListaContato::Marketing: l.titulo = QStringLiteral("Cadastro de Clientes TeleMarketing Sintético"); break;
    case TipoListaContato::StandBy: l.titulo = QStringLiteral("Cadastro de Clientes Stand-By"); break;
    }
    l.colunas = {c("Nome Fantasia", 160, mkt ? "Nome" : "Fantasia"),
                 c("Cidade", 88, "Cidade"),
                 c("UF", 22, "UF"),
                 c("Contato", 86, mkt ? "ContatoNome" : "Apelido"),
                 c("Fone Comercial", 90, mkt ? "TelefoneComercial" : "FoneComercial"),
                 c("Fone Res", 80, mkt ? "TelefoneResidencial" : "FoneResidencial"),
                 c("Email", 180, "Email")};
    return l;
}

QString SubtituloListagemContatos(const QString& condicao, const QString& descricao, qint64 total) {
    // Every list names what it lists: with no condition that is the whole table.
    return TituloTerciarioClientes(condicao.trimmed().isEmpty() ? QStringLiteral("Todo o Arquivo") : descricao, total);
}
