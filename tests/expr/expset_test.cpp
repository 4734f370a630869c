// The lower-case table FOLD built from the collation weights.
#include <gtest/gtest.h>

#include "expr/eval/fold.h"
#include "shell/reset.h"
#include "ui/messages/message.h"

namespace {

class Expset : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::reset_all();
    for (int c = 0; c < 256; ++c) w()[c] = static_cast<uint8_t>(c);
  }
  static uint8_t* w() { return core::CHRTAB + 2; }
};

TEST_F(Expset, AsciiLettersFoldAndTheRestStays) {
  expr::expset();
  EXPECT_EQ(expr::FOLD['A'], 'a');
  EXPECT_EQ(expr::FOLD['Z'], 'z');
  EXPECT_EQ(expr::FOLD['a'], 'a');
  EXPECT_EQ(expr::FOLD['@'], '@');
  EXPECT_EQ(expr::FOLD['['], '[');
  EXPECT_EQ(expr::FOLD[0], 0);
  EXPECT_EQ(expr::FOLD[127], 127);
}

TEST_F(Expset, PairsOfEqualWeightFoldToTheCodeThatIsNotTheWeight) {
  // 130 and 144 share weight 144: 130 is the lower-case form of both.
  w()[130] = 144;
  // 128 and 135 share weight 128: 135 is the lower-case form of both.
  w()[135] = 128;
  // 155 alone has weight 'E': it folds to its weight.
  w()[155] = 'E';
  expr::expset();
  EXPECT_EQ(expr::FOLD[130], 130);
  EXPECT_EQ(expr::FOLD[144], 130);
  EXPECT_EQ(expr::FOLD[128], 135);
  EXPECT_EQ(expr::FOLD[135], 135);
  EXPECT_EQ(expr::FOLD[155], 'E');
  EXPECT_EQ(expr::FOLD[200], 200);  // its own weight, no partner
}

TEST_F(Expset, Character255IsFilledOnlyAsAPartner) {
  expr::expset();
  EXPECT_EQ(expr::FOLD[255], ' ');
  w()[255] = 254;
  expr::expset();
  EXPECT_EQ(expr::FOLD[254], 255);
  EXPECT_EQ(expr::FOLD[255], 255);
}

TEST_F(Expset, ThirdCharacterOfAWeightFoldsToTheWeight) {
  // 160, 161 and 162 all weigh 'A': the first two pair up; the third has
  // no later partner and takes the weight.
  w()[160] = 'A';
  w()[161] = 'A';
  w()[162] = 'A';
  expr::expset();
  EXPECT_EQ(expr::FOLD[160], 160);
  EXPECT_EQ(expr::FOLD[161], 160);
  EXPECT_EQ(expr::FOLD[162], 'A');
}

}  // namespace
