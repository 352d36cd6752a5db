#pragma once

#include <QString>

#include <array>

// The eight library topics in their fixed order: tab order, file order and composition order.
enum class Category : int
{
    Impression,
    Discipline,
    Classroom,
    Speaking,
    Homework,
    Duty,
    Grades,
    Expectation,
};

inline constexpr int kCategoryCount = 8;

inline constexpr std::array<Category, kCategoryCount> kAllCategories = {
    Category::Impression, Category::Discipline, Category::Classroom, Category::Speaking,
    Category::Homework,   Category::Duty,       Category::Grades,    Category::Expectation,
};

struct CategoryInfo
{
    QString fileName;
    QString tabCaption;
    int requiredCount; // one past the highest position that automatic composition draws from
};

const CategoryInfo& categoryInfo(Category category);

inline int indexOf(Category category)
{
    return static_cast<int>(category);
}
