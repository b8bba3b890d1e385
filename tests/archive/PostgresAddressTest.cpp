#include "archive/PostgresAddress.h"

#include <gtest/gtest.h>

using namespace kelvarox::archive;

// Addresses with a password in every spelling that libpq reads, and a malformed one of each
// kind libpq repeats in its error texts: the shown address and a text holding the whole address
// and its parts keep nothing of the password.
TEST(PostgresAddress, PasswordsAreLeftOutOfTheAddressAndOfEveryText) {
    const struct {
        std::string address, shown;
    } cases[] = {
        {"postgresql://kx:secret@host/db", "postgresql://kx@host/db"},
        {"postgresql://kx:se?cret@host/db?sslmode=disable", "postgresql://kx@host/db?sslmode=disable"},
        {"postgresql://kx:se%zzcret@host/db", "postgresql://kx@host/db"},
        {"postgresql://kx:secret@[::1/db", "postgresql://kx@[::1/db"},
        {"Postgresql://kx:se@cret/x@host/db", "Postgresql://kx@host/db"},
        {"postgresql:///db?host=/tmp&pass%77ord=secret&user=kx", "postgresql:///db?host=/tmp&user=kx"},
        {"POSTGRES:///db?password=se%zzcret", "POSTGRES:///db"},
        {"postgresql://kx@host/db?pa%zzss=secret&sslpassword=secret", "postgresql://kx@host/db"},
        {"postgresql://host:5432/db?application_name=x", "postgresql://host:5432/db?application_name=x"},
    };
    for (const auto& c : cases) {
        const PostgresAddress a = ParsePostgresAddress(c.address);
        EXPECT_EQ(a.shown, c.shown) << c.address;
        const size_t rest = c.address.find("//");
        EXPECT_EQ(a.forLibpq, (rest == 11 ? "postgresql:" : "postgres:") + c.address.substr(rest));
        std::string text = "\"" + c.address + "\" \"" + c.address.substr(c.address.find("//") + 2) + "\"";
        for (size_t p = c.address.find_first_of("?&:@/"); p != std::string::npos;
             p = c.address.find_first_of("?&:@/", p + 1))
            text += " \"" + c.address.substr(p + 1, c.address.find_first_of("?&@/", p + 1) - p - 1) + "\"";
        const std::string filtered = WithoutSecrets(text, c.address, a);
        EXPECT_EQ(filtered.find("cret"), std::string::npos) << filtered;
        EXPECT_NE(filtered.find("\"" + c.shown + "\""), std::string::npos) << filtered;
    }
    EXPECT_TRUE(IsPostgresLocation("PostgreSQL://host/db"));
    EXPECT_FALSE(IsPostgresLocation("postgresql:/host/db"));
    EXPECT_FALSE(IsPostgresLocation("/tmp/postgresql://db"));
}
