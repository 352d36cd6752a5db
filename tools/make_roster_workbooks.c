/* Writes the workbook fixtures of the roster import tests with libxlsxwriter, as school systems
 * export their lists: numbers as numbers, text as shared strings, a title row above the header.
 * Build and run from the repository root:
 *   cc tools/make_roster_workbooks.c -o /tmp/make_roster_workbooks $(pkg-config --cflags --libs xlsxwriter)
 *   /tmp/make_roster_workbooks tests/store/fixtures
 * The old-format (.xls) fixtures are LibreOffice's conversions of these, as a school's PC makes them,
 * with formulas recalculated on load (Tools > Options > Calc > Formula > Recalculation: Always):
 *   soffice --headless --convert-to xls --outdir /tmp/xls tests/store/fixtures/roster-xlsxwriter.xlsx \
 *     tests/store/fixtures/roster-merged.xlsx tests/store/fixtures/roster-long-numbers.xlsx
 *   then each /tmp/xls/roster-X.xls is renamed roster-X.xls in tests/store/fixtures (roster-xlsxwriter.xls
 *   as roster-libreoffice.xls); tests/ui/roster/class-45.xls likewise from class-45.xlsx.
 */
#include <stdio.h>
#include <xlsxwriter.h>

static const char* names[] = {"王浩", "李娜", "迪丽努尔·艾力", "王浩", "欧阳娜娜"};
static const char* genders[] = {"男", "女", "女", "男", "女"};

static void header(lxw_worksheet* sheet)
{
    worksheet_write_string(sheet, 0, 0, "高一(3)班学生名单", NULL);
    worksheet_write_string(sheet, 1, 0, "学号", NULL);
    worksheet_write_string(sheet, 1, 1, "姓名", NULL);
    worksheet_write_string(sheet, 1, 2, "性别", NULL);
}

static lxw_workbook* open_book(const char* dir, const char* name)
{
    char path[512];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    return workbook_new(path);
}

int main(int argc, char** argv)
{
    const char* dir = argc > 1 ? argv[1] : ".";

    /* A clean list: a title row, the header, five students (two of them 王浩), one 学号 as text. */
    lxw_workbook* book = open_book(dir, "roster-xlsxwriter.xlsx");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名单");
    workbook_add_worksheet(book, "备注");
    header(sheet);
    for (int i = 0; i < 5; ++i) {
        if (i == 2)
            worksheet_write_string(sheet, i + 2, 0, "20230103", NULL);
        else
            worksheet_write_number(sheet, i + 2, 0, 20230101 + i, NULL);
        worksheet_write_string(sheet, i + 2, 1, names[i], NULL);
        worksheet_write_string(sheet, i + 2, 2, genders[i], NULL);
    }
    /* A row with a 学号 and no name, and a formula whose value is a name. */
    worksheet_write_number(sheet, 7, 0, 20230106, NULL);
    worksheet_write_number(sheet, 8, 0, 20230107, NULL);
    worksheet_write_formula_str(sheet, 8, 1, "=\"张\"&\"伟\"", NULL, "张伟");
    workbook_close(book);

    /* 学号 typed where the column is formatted as dates. */
    book = open_book(dir, "roster-dates.xlsx");
    sheet = workbook_add_worksheet(book, NULL);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    header(sheet);
    worksheet_write_number(sheet, 2, 0, 45000, date);
    worksheet_write_string(sheet, 2, 1, "王浩", NULL);
    workbook_close(book);

    /* Two students' rows merged into one. */
    book = open_book(dir, "roster-merged.xlsx");
    sheet = workbook_add_worksheet(book, NULL);
    header(sheet);
    worksheet_write_number(sheet, 2, 0, 20230101, NULL);
    worksheet_merge_range(sheet, 2, 1, 3, 1, "王浩", NULL);
    worksheet_write_number(sheet, 3, 0, 20230102, NULL);
    workbook_close(book);

    /* A 19-digit 学籍号 typed as a number: the spreadsheet keeps only its first 15 digits. */
    book = open_book(dir, "roster-long-numbers.xlsx");
    sheet = workbook_add_worksheet(book, NULL);
    header(sheet);
    worksheet_write_number(sheet, 2, 0, 1101052010031500123.0, NULL);
    worksheet_write_string(sheet, 2, 1, "王浩", NULL);
    worksheet_write_number(sheet, 3, 0, 20230102, NULL);
    worksheet_write_string(sheet, 3, 1, "李娜", NULL);
    workbook_close(book);

    /* A class of 45 as the school's system exports it: 学号, 姓名, 性别, two students named 王浩 and one
     * long name among them. */
    book = open_book(dir, "class-45.xlsx");
    sheet = workbook_add_worksheet(book, NULL);
    worksheet_write_string(sheet, 0, 0, "学号", NULL);
    worksheet_write_string(sheet, 0, 1, "姓名", NULL);
    worksheet_write_string(sheet, 0, 2, "性别", NULL);
    static const char* family[] = {"李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    static const char* given[] = {"明", "丽", "强", "敏", "杰"};
    for (int i = 0; i < 45; ++i) {
        char name[32];
        if (i == 0 || i == 42)
            snprintf(name, sizeof name, "王浩");
        else if (i == 20)
            snprintf(name, sizeof name, "迪丽努尔·艾力");
        else
            snprintf(name, sizeof name, "%s%s%s", family[i % 9], given[(i / 9) % 5], i % 2 ? "一" : "");
        worksheet_write_number(sheet, i + 1, 0, 20230101 + i, NULL);
        worksheet_write_string(sheet, i + 1, 1, name, NULL);
        worksheet_write_string(sheet, i + 1, 2, i % 2 ? "女" : "男", NULL);
    }
    workbook_close(book);

    /* A workbook without anything on its first sheet. */
    book = open_book(dir, "roster-empty.xlsx");
    workbook_add_worksheet(book, NULL);
    workbook_close(book);
    return 0;
}
