#include "customers/FiltroClientes.h"

#include "common/BuscaDocumento.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "platform/db/Citacao.h"

namespace {

// Day and month of a "dd/mm" box; false when incomplete or no day of a month.
bool DiaMes(const QString& texto, int* dia, int* mes) {
    if (texto.contains(u' ') || texto.size() < 5) return false;
    const QStringList partes = texto.split(u'/');
    if (partes.size() != 2) return false;
    bool okDia = false, okMes = false;
    *dia = partes[0].toInt(&okDia);
    *mes = partes[1].toInt(&okMes);
    return okDia && okMes && *dia >= 1 && *dia <= 31 && *mes >= 1 && *mes <= 12;
}

}  // namespace

void MontagemFiltro::junta(const QString& condicao, const QString& peca) {
    if (!sql.isEmpty()) sql += QStringLiteral(" and ");
    sql += condicao;
    descricao += peca;
}

void MontagemFiltro::texto(const QString& v, const QString& coluna, const char* tipo, const QString& rotulo) {
    const QString t = v.trimmed();
    if (t.isEmpty()) return;
    QString condicao;
    const QByteArray k(tipo);
    if (k == "=") condicao = coluna + QStringLiteral(" = ") + CitaTextoSql(t);
    else if (k == "v%") condicao = coluna + QStringLiteral(" like ") + LikePrefixo(t);
    else if (k == "%v") condicao = coluna + QStringLiteral(" like ") + LikeSufixo(t);
    junta(condicao, rotulo + t + u')');
}

void MontagemFiltro::documento(const QString& v, const QString& coluna, const QString& rotulo) {
    const QString t = v.trimmed();
    if (t.isEmpty()) return;
    // A number matches whether it was stored masked or as bare digits; any
    // other text is compared as typed.
    if (!TextoDeDocumento(t)) {
        texto(v, coluna, "v%", rotulo);
        return;
    }
    junta(CondicaoDocumentoInicio(coluna, t), rotulo + t + u')');
}

QString CondicaoAniversarioCliente(const QString& inicio, const QString& fim) {
    int d1 = 0, m1 = 0, d2 = 0, m2 = 0;
    if (!DiaMes(inicio, &d1, &m1) || !DiaMes(fim, &d2, &m2)) return {};
    QStringList dias;
    int d = d1, m = m1;
    // At most a whole year of 31-day months: the walk always reaches the end.
    for (int passos = 0; passos <= 12 * 31; ++passos) {
        dias << QStringLiteral("Aniversario = '%1/%2'").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
        if (d == d2 && m == m2) break;
        if (++d > 31) {
            d = 1;
            m = m % 12 + 1;
        }
    }
    return dias.join(QStringLiteral(" or "));
}

CondicaoCliente MontaFiltroCliente(const FiltroCliente& f) {
    CondicaoCliente r;
    MontagemFiltro m;
    bool fisica = f.pessoaFisica, juridica = f.pessoaJuridica;
    if (fisica && juridica) {
        fisica = juridica = false;
        r.ambosTiposPessoa = true;
    }
    m.texto(f.registro, QStringLiteral("id_cliente"), "=", u'(' + f.rotuloRegistro + u'=');
    m.texto(f.nome, QStringLiteral("Fantasia"), "v%", QStringLiteral("(Nome="));
    m.texto(f.razao, QStringLiteral("nome"), "v%", QStringLiteral("(Nome="));
    m.texto(f.tipoCliente, QStringLiteral("TipoCli"), "v%", QStringLiteral("(Tipo Cliente="));
    m.texto(f.contato, QStringLiteral("apelido"), "v%", QStringLiteral("(Contato="));
    m.documento(f.cpf, QStringLiteral("Cpf"), QStringLiteral("(CPF="));
    m.texto(f.facebook, QStringLiteral("facebook"), "v%", QStringLiteral("(facebook="));
    m.texto(f.whatsapp, QStringLiteral("whatsapp"), "v%", QStringLiteral("(whatsapp="));
    m.texto(f.twitter, QStringLiteral("twitter"), "v%", QStringLiteral("(twitter="));
    m.texto(f.planoSaude, QStringLiteral("PlanoSaude"), "v%", QStringLiteral("(Plano="));
    m.texto(f.zona, QStringLiteral("Zona"), "v%", QStringLiteral("(Zona="));
    m.texto(f.codigo, QStringLiteral("Codigo"), "%v", QStringLiteral("(Codigo="));
    m.texto(f.extra1, QStringLiteral("Extra1"), "v%", u'(' + f.rotuloExtra1 + u'=');
    m.texto(f.extra2, QStringLiteral("Extra2"), "v%", u'(' + f.rotuloExtra2 + u'=');
    if (!f.telefone.trimmed().isEmpty()) {
        const QString t = f.telefone.trimmed();
        m.junta(QStringLiteral("(FoneComercial like ") + LikeContem(t) + QStringLiteral(" or FoneResidencial Like ") +
                    LikeContem(t) + u')',
                QStringLiteral("(FoneCom=") + t + u')');
    }
    m.documento(f.cgc, QStringLiteral("CGC"), QStringLiteral("(CGC="));
    m.texto(f.bairro, QStringLiteral("Bairro"), "v%", QStringLiteral("(Bairro="));
    m.texto(f.email, QStringLiteral("Email"), "v%", QStringLiteral("(Email="));
    m.texto(f.vendedor, QStringLiteral("Vendedor"), "v%", QStringLiteral("(Vendedor="));
    m.texto(f.indicador, QStringLiteral("Indicacao"), "v%", QStringLiteral("(Indicador="));
    m.texto(f.midiaIndicacao, QStringLiteral("ciente"), "v%", QStringLiteral("(Mídia Indica="));
    m.texto(f.atividade, QStringLiteral("Atividade"), "v%", QStringLiteral("(Atividade="));
    m.texto(f.cidade, QStringLiteral("Cidade"), "v%", QStringLiteral("(Cidade="));
    m.texto(f.uf, QStringLiteral("UF"), "=", QStringLiteral("(UF="));
    if (fisica) m.junta(QStringLiteral("CGC = ''"), QStringLiteral("(Pessoa Física)"));
    if (juridica) m.junta(QStringLiteral("CGC <> ''"), QStringLiteral("(Pessoa Jurídica)"));
    const auto dia = [](const QString& t) { return TextoParaInteiro(SoNumeros(t.left(2))); };
    if (dia(f.dataInicio) > 0)
        m.junta(QStringLiteral("ClienteDesde >= ") + DataSql(f.dataInicio), QStringLiteral("(Desde>=") + f.dataInicio);
    if (dia(f.dataFim) > 0)
        m.junta(QStringLiteral("ClienteDesde <= ") + DataSql(f.dataFim), QStringLiteral("(Desde<=") + f.dataFim);

    const QString aniversarios = CondicaoAniversarioCliente(f.aniversarioInicio, f.aniversarioFim);
    if (!aniversarios.isEmpty()) m.sql += (m.sql.isEmpty() ? QStringLiteral("(") : QStringLiteral("and(")) + aniversarios + u')';

    QString empresas;
    if (!f.empresasMarcadas.isEmpty()) {
        QStringList partes;
        for (const QString& e : f.empresasMarcadas) {
            partes << QStringLiteral("Empresa = ") + CitaTextoSql(e);
            m.descricao += QStringLiteral("(Emp=") + e.left(3) + u')';
        }
        // A customer stored without a company (the sample customer of a new
        // database, the stock adjustment's partner, one registered from a
        // receivable) belongs to none of them: it is listed with every
        // company's, so that it can be seen and given one.
        partes << QStringLiteral("Empresa = ''") << QStringLiteral("Empresa is null");
        empresas = u'(' + partes.join(QStringLiteral(" or ")) + u')';
    } else if (!f.veTodasEmpresas) {
        // No company that exists: only a pending clone stays listed.
        empresas = QStringLiteral("Empresa=") + CitaTextoSql(QStringLiteral("x1.#3bz"));
    }
    if (!m.sql.isEmpty() || !empresas.isEmpty()) {
        QString sql = m.sql;
        if (!empresas.isEmpty()) sql = sql.isEmpty() ? empresas : sql + QStringLiteral(" and ") + empresas;
        r.sql = sql + QStringLiteral(" or (fantasia=") + CitaTextoSql(NomeClonePendente) + u')';
    }
    r.descricao = m.descricao;
    return r;
}

QString OrdemSegura(const QString& ordem) {
    QString r;
    for (const QString& c : ordem.split(u',', Qt::SkipEmptyParts))
        if (IdentificadorSqlValido(c.trimmed())) r += c.trimmed() + u',';
    return r;
}

QString TituloListaClientes(qint64 linhas) { return QString::number(linhas) + QStringLiteral(" Cliente(s)"); }

ListaClientes SqlListaClientes(const QString& filtroSql, const QString& ordemExtra, const QString& campo0, qint64 total) {
    const QString campo = IdentificadorSqlValido(campo0) ? campo0 : QStringLiteral("Fantasia");
    const QString ordem = QStringLiteral(" order by ") + OrdemSegura(ordemExtra) + campo;
    ListaClientes l;
    if (!filtroSql.isEmpty()) {
        l.sql = QStringLiteral("select * from cliente where ") + filtroSql + ordem;
        return l;
    }
    l.sql = QStringLiteral("select * from cliente") + ordem;
    l.titulo = TituloListaClientes(total);
    if (total > 100) {
        l.sql += QStringLiteral(" limit 0,100");
        l.titulo += QStringLiteral(" Mostrado apenas 100 - Use Filtro");
    }
    return l;
}
