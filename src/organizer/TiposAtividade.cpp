#include "organizer/TiposAtividade.h"

#include "core/Arquivos.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void Aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção"),
           const QString& tipo = QStringLiteral("OK")) {
    Mensagem(texto, titulo, tipo);
}

bool Existe(const QString& sql) {
    if (!FormProceda) return false;
    Consulta q(&FormProceda->ZelvarRede);
    return AbreSql(q, FormProceda->ZelvarRede, sql) && !q.vazio();
}

QString Texto(const Consulta& r, const char* campo) {
    const Campo c = r.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoTextoSql() : QString();
}

QString Agora() {
    return DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
}

}  // namespace

QStringList OpcoesTipoAtividade() { return {QStringLiteral("Operação Manual"), QStringLiteral("Automática Ventro")}; }

QStringList OpcoesPeriodicidade() {
    return {QStringLiteral("Mensal"), QStringLiteral("Diário"),  QStringLiteral("Sempre"),  QStringLiteral("1 min"),
            QStringLiteral("2 min"),  QStringLiteral("5 min"),   QStringLiteral("10 min"),  QStringLiteral("15 min"),
            QStringLiteral("20 min"), QStringLiteral("30 min"),  QStringLiteral("40 min"),  QStringLiteral("50 min"),
            QStringLiteral("60 min"), QStringLiteral("120 min"), QStringLiteral("240 min")};
}

bool AceitaOpcaoLista(const QString& digitado, const QStringList& opcoes) {
    if (digitado.isEmpty() || opcoes.join(u'\n').toUpper().contains(digitado.toUpper())) return true;
    Aviso(UsuarioLogado + QStringLiteral(" [") + digitado +
          QStringLiteral("] está incorreto, esse campo só pode ser alterado clicando ") +
          QStringLiteral("e escolhendo entre as opções disponíveis !!!"));
    return false;
}

int FiguraTipoAtividade(const QString& tipoAtividade, const QString& linkDoc, const QString& linkPdf) {
    if (tipoAtividade == u"Automática Ventro") return 4;
    if (linkPdf.trimmed().isEmpty()) return 1;
    return linkDoc.trimmed().isEmpty() ? 0 : 2;
}

int MontaTreeTiposAtividade() {
    if (!FormProceda) return 0;
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from tree"))) return -1;  // shown by the executor
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreSql(q, FormProceda->ZelvarRede,
                 QStringLiteral("select recno,setor,nomeatividade,tipoatividade,linknuvemdoc,linknuvempdf from icatividade "
                                "order by setor,nomeatividade")))
        return -1;
    int n = 0;
    for (q.primeiro(); !q.eof(); q.proximo(), ++n) {
        const QString recno = q.campo(0).comoTextoSql();
        const QString setor = q.campo(1).comoTextoSql().trimmed();
        const QString figura = QString::number(FiguraTipoAtividade(q.campo(3).comoTextoSql(), q.campo(4).comoTextoSql(),
                                                                   q.campo(5).comoTextoSql()));
        if (!ExecutaSqlSemReplicacao(
                QStringLiteral("insert into tree (id_cfblob,principal,imagempri,secundario,imagemsec,imagemter,imagem,"
                               "terciario,quaternario,cliente) VALUES (") +
                    CitaTextoSql(recno) + u',' + CitaTextoSql(setor.isEmpty() ? QStringLiteral("Vazio") : setor) +
                    QStringLiteral(",'3',") +
                    CitaTextoSql(q.campo(2).comoTextoSql() + QStringLiteral(" [") + recno + u']') + u',' +
                    CitaTextoSql(figura) + u',' + CitaTextoSql(figura) + u',' + CitaTextoSql(figura) +
                    QStringLiteral(",'','','')"),
                &FormProceda->Tmp, true))
            return -1;  // shown by the executor
    }
    return n;
}

QString RecnoEntradaTipo(const QString& entrada) {
    const qsizetype a = entrada.lastIndexOf(u'['), b = entrada.lastIndexOf(u']');
    if (a < 0 || b < a) return QString();
    return entrada.mid(a + 1, b - a - 1).trimmed();
}

QString ValidaGravacaoTipo(Consulta& r) {
    if (Texto(r, "tipoatividade").trimmed().isEmpty()) r.campo(QStringLiteral("tipoatividade")).define(OpcoesTipoAtividade().first());
    const QString nome = Texto(r, "nomeatividade");
    if (nome.trimmed().isEmpty()) {
        Aviso(UsuarioLogado + QStringLiteral(", o nome da atividade não pode ficar em branco."));
        return QStringLiteral("nomeatividade");
    }
    if (Existe(QStringLiteral("select recno from icatividade where nomeatividade=") + CitaTextoSql(nome) +
               QStringLiteral(" and recno<>") + CitaTextoSql(Texto(r, "recno").isEmpty() ? QStringLiteral("0") : Texto(r, "recno")))) {
        Aviso(UsuarioLogado + QStringLiteral(", já existe uma atividade com esse nome, ") + QStringLiteral("verifique !!!"));
        return QStringLiteral("nomeatividade");
    }
    const QString setor = Texto(r, "id_setor");
    if (setor.trimmed().isEmpty() || setor.trimmed() == u"0") {
        Aviso(UsuarioLogado + QStringLiteral(", setor não pode ficar em branco !!!"));
        return QStringLiteral("id_setor");
    }
    if (!Existe(QStringLiteral("select recno from setor where recno=") + CitaTextoSql(setor))) {
        Aviso(UsuarioLogado + QStringLiteral(", setor não encontrado !!!"));
        return QStringLiteral("id_setor");
    }
    return QString();
}

bool PodeExcluirTipo(const QString& nome, const QString& linkDoc, const QString& linkPdf) {
    if (!linkDoc.trimmed().isEmpty() || !linkPdf.trimmed().isEmpty()) {
        Aviso(UsuarioLogado + QStringLiteral("não é possível excluir ") + nome +
                  QStringLiteral(" pois existe PDF ou DOC associada nas nuvens, será necessário remover primeiro os "
                                 "arquivos nas nuvens !!!"),
              QStringLiteral("Informativo"));
        return false;
    }
    if (Existe(QStringLiteral("select nomeatividade from ventroperfil where nomeatividade=") + CitaTextoSql(nome))) {
        Aviso(UsuarioLogado + QStringLiteral(" não é possível excluir ") + nome +
                  QStringLiteral(" pois ela esta na relação das atividades do perfil do ventro") +
                  QStringLiteral(" será necessário excluir do perfil  primeiro !!!"),
              QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return false;
    }
    if (Existe(QStringLiteral("select recno from atendcli where resumoproblema=") + CitaTextoSql(nome)))
        return Pergunta(UsuarioLogado + QStringLiteral(" você tem certeza que quer excluir ") + nome +
                        QStringLiteral(" pois ele é utilizado pra abertuda de atendimento no parlex ?"));
    return true;
}

QString PastaLocalProcedimento(const QString& tipo) {
    return JuntaCaminho(PastaPrograma(), QStringLiteral("procedimentos"), tipo);
}

QString PastaRemotaProcedimento(const QString& tipo) { return QStringLiteral("/public/procedimentos/") + tipo; }

QString ArquivoProcedimento(const QString& tipo, const QString& recno) { return tipo + recno + QStringLiteral(".zip"); }

bool RegistraEnvioDocumento(const QString& recno, const QString& tipo, const QString& arquivoZip) {
    const QString log = tipo + QStringLiteral("log");
    const QString entrada = QStringLiteral("[ ") + Agora() + QStringLiteral(" - ") + UsuarioLogado +
                            QStringLiteral(" ] Upload ") + tipo.toUpper() + QStringLiteral("\r\n");
    return ExecutaSql(QStringLiteral("update icatividade set linknuvem") + tipo + u'=' + CitaTextoSql(arquivoZip) +
                      u',' + log + QStringLiteral("=concat(") + CitaTextoSql(entrada) + QStringLiteral(",ifnull(") + log +
                      QStringLiteral(",'')) where recno=") + CitaTextoSql(recno));
}

bool EnviaDocumentoTipo(const QString& recno, const QString& tipo, const QString& arquivo) {
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) return false;
    const QString pasta = PastaLocalProcedimento(tipo);
    QDir().mkpath(pasta);
    const QString copia = JuntaCaminho(pasta, tipo + recno + u'.' + QFileInfo(arquivo).suffix());
    const QString zip = ArquivoProcedimento(tipo, recno);
    QFile::remove(JuntaCaminho(pasta, zip));
    if (!CopiaArquivo(arquivo, copia) || !CompactaArquivo(copia, JuntaCaminho(pasta, zip))) return false;
    if (!EnviaArquivoInternet(pasta, PastaRemotaProcedimento(tipo), zip, QStringLiteral("N"))) return false;
    return RegistraEnvioDocumento(recno, tipo, zip);
}

bool RemoveDocumentoTipo(const QString& recno, const QString& tipo, const QString& nome, const QString& link) {
    if (!Pergunta(UsuarioLogado + QStringLiteral(" deseja remover o ") + tipo.toUpper() +
                  QStringLiteral(" do procedimento ") + nome + QStringLiteral(" ?")))
        return false;
    if (!link.trimmed().isEmpty())
        RemoveArquivoInternet(PastaLocalProcedimento(tipo), PastaRemotaProcedimento(tipo), link);
    return ExecutaSql(QStringLiteral("update icatividade set linknuvem") + tipo + QStringLiteral("='' where recno=") +
                      CitaTextoSql(recno));
}

QString BaixaDocumentoTipo(const QString& recno, const QString& tipo, const QString& link, const QString& extensao) {
    if (link.trimmed().isEmpty()) return QString();
    const QString pasta = PastaLocalProcedimento(tipo);
    QDir().mkpath(pasta);
    QFile::remove(JuntaCaminho(pasta, ArquivoProcedimento(tipo, recno)));
    QFile::remove(JuntaCaminho(pasta, link));
    if (!BaixaArquivo(pasta, PastaRemotaProcedimento(tipo) + u'/' + link, link, QStringLiteral("S"), QStringLiteral("S"),
                      QStringLiteral("N")))
        return QString();
    const QString destino = JuntaCaminho(pasta, tipo + recno + extensao);
    QFile::remove(destino);
    Descompactar(pasta, link, pasta);
    return QFile::exists(destino) ? destino : QString();
}
