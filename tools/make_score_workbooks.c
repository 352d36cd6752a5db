/* Writes the score-sheet fixtures of the exam import tests with libxlsxwriter, as exam systems export
 * them: a title row, 学号 and 姓名, one column per subject, 总分 and 排名; a class of 45 with two 王浩
 * told apart by 学号, and one student absent from one paper.
 * Build and run from the repository root:
 *   cc tools/make_score_workbooks.c -o /tmp/make_score_workbooks $(pkg-config --cflags --libs xlsxwriter)
 *   /tmp/make_score_workbooks tests/store/fixtures
 */
#include <stdio.h>
#include <xlsxwriter.h>

#define STUDENTS 45
#define SUBJECTS 3

static const char* surnames[] = {"李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
static const char* given[] = {"子涵", "欣怡", "浩然", "雨桐", "梓轩"};
static const char* subjects[SUBJECTS] = {"语文", "数学", "英语"};

static void student_name(int i, char* out, size_t size)
{
    if (i == 0 || i == 1)
        snprintf(out, size, "王浩");
    else
        snprintf(out, size, "%s%s", surnames[i % 9], given[i / 9]);
}

/* Scores that fall with the student's number, so places are known: in the final the fourth student
 * (index 40) climbs in 数学 and index 10 stays top in 语文. */
static double score(int exam, int student, int subject)
{
    double base = 98 - student * 1.2 - subject * 0.3;
    if (exam == 1 && student == 40 && subject == 1)
        base = 97.5;
    if (subject == 0 && student == 10)
        base = 99.5;
    return base;
}

static void write_exam(const char* dir, const char* file, const char* title, int exam)
{
    char path[512];
    snprintf(path, sizeof path, "%s/%s", dir, file);
    lxw_workbook* book = workbook_new(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "成绩");
    worksheet_write_string(sheet, 0, 0, title, NULL);
    worksheet_write_string(sheet, 1, 0, "学号", NULL);
    worksheet_write_string(sheet, 1, 1, "姓名", NULL);
    for (int s = 0; s < SUBJECTS; ++s)
        worksheet_write_string(sheet, 1, 2 + s, subjects[s], NULL);
    worksheet_write_string(sheet, 1, 2 + SUBJECTS, "总分", NULL);
    worksheet_write_string(sheet, 1, 3 + SUBJECTS, "班级排名", NULL);
    for (int i = 0; i < STUDENTS; ++i) {
        char name[64];
        student_name(i, name, sizeof name);
        worksheet_write_number(sheet, i + 2, 0, 20240301 + i, NULL);
        worksheet_write_string(sheet, i + 2, 1, name, NULL);
        double total = 0;
        for (int s = 0; s < SUBJECTS; ++s) {
            if (exam == 1 && i == 44 && s == 2) {
                worksheet_write_string(sheet, i + 2, 2 + s, "缺考", NULL);
                continue;
            }
            worksheet_write_number(sheet, i + 2, 2 + s, score(exam, i, s), NULL);
            total += score(exam, i, s);
        }
        worksheet_write_number(sheet, i + 2, 2 + SUBJECTS, total, NULL);
        worksheet_write_number(sheet, i + 2, 3 + SUBJECTS, i + 1, NULL);
    }
    workbook_close(book);
}

int main(int argc, char** argv)
{
    const char* dir = argc > 1 ? argv[1] : ".";
    write_exam(dir, "scores-midterm.xlsx", "七年级(2)班期中考试成绩", 0);
    write_exam(dir, "scores-final.xlsx", "七年级(2)班期末考试成绩", 1);
    return 0;
}
